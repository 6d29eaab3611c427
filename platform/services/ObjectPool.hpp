#pragma once
// A generic pool of reusable objects. Released objects wait on a last-in-first-out free list, so the
// next get() hands back the one released most recently (its memory and caches are the warmest).
//
//   ObjectPool<Projectile*> pool(
//       [&] { return spawnProjectile(); },                      // create
//       [](Projectile* p) { p->gameObject().setActive(true); },  // onGet
//       [](Projectile* p) { p->gameObject().setActive(false); }, // onRelease
//       [&](Projectile* p) { engine.destroy(p->gameObject()); }, // onDestroy
//       false, 50, 100);
//
// Release runs onRelease first, then keeps the object if fewer than maxSize objects are free, and
// otherwise destroys it (onDestroy). With the collection check on, releasing an object that is
// already free is reported as an error and ignored. Dropping the pool forgets its free objects
// without destroying them (their owners, such as the scene, may already be gone); call clear() to
// destroy them while they are still valid. After the free list has grown to its working size, get
// and release allocate nothing.

#include "platform/core/Log.hpp"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace platform {

template <class T>
class ObjectPool {
public:
    using CreateFn = std::function<T()>;
    using Action = std::function<void(T&)>;

    explicit ObjectPool(CreateFn create, Action onGet = {}, Action onRelease = {}, Action onDestroy = {},
                        bool collectionCheck = true, int defaultCapacity = 10, int maxSize = 10000)
        : create_(std::move(create)), onGet_(std::move(onGet)), onRelease_(std::move(onRelease)),
          onDestroy_(std::move(onDestroy)), collectionCheck_(collectionCheck) {
        if (!create_) log::error("ObjectPool: no create function; get() will hand out empty objects");
        if (maxSize <= 0) {
            log::error("ObjectPool: maxSize must be above 0; using 1");
            maxSize = 1;
        }
        maxSize_ = static_cast<std::size_t>(maxSize);
        free_.reserve(static_cast<std::size_t>(std::clamp(defaultCapacity, 0, maxSize)));
    }

    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;
    ObjectPool(ObjectPool&&) = default;
    ObjectPool& operator=(ObjectPool&&) = default;

    /// The most recently released object, or a new one when none is free; then onGet.
    T get() {
        T element{};
        if (free_.empty()) {
            if (create_) element = create_();
            ++countAll_;
        } else {
            element = std::move(free_.back());
            free_.pop_back();
        }
        if (onGet_) onGet_(element);
        return element;
    }

    /// onRelease, then keep the object for the next get(), or destroy it when maxSize are free.
    void release(T element) {
        if (collectionCheck_ && std::find(free_.begin(), free_.end(), element) != free_.end()) {
            log::error("ObjectPool: released an object that is already in the pool; ignored");
            return;
        }
        if (onRelease_) onRelease_(element);
        if (free_.size() < maxSize_) {
            free_.push_back(std::move(element));
        } else {
            --countAll_;
            if (onDestroy_) onDestroy_(element);
        }
    }

    /// Destroys every free object. Objects handed out and not yet released stay counted.
    void clear() {
        std::vector<T> doomed;
        doomed.swap(free_);
        countAll_ -= static_cast<int>(doomed.size());
        if (onDestroy_)
            for (T& e : doomed)
                onDestroy_(e);
    }

    /// Objects made by this pool and not destroyed since, handed out or free.
    int countAll() const { return countAll_; }
    int countActive() const { return countAll_ - countInactive(); }
    int countInactive() const { return static_cast<int>(free_.size()); }
    int maxSize() const { return static_cast<int>(maxSize_); }

private:
    CreateFn create_;
    Action onGet_;
    Action onRelease_;
    Action onDestroy_;
    bool collectionCheck_ = true;
    std::size_t maxSize_ = 10000;
    int countAll_ = 0;
    std::vector<T> free_;
};

} // namespace platform
