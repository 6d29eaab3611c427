#pragma once
// A first-in-first-out pool of copies of one template, kept in a shared asset. Nothing in the kit
// uses it; it is offered to scenes that want a queue pool instead of ProjectilePool's free list.

#include "platform/core/Asset.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Template.hpp"

#include <deque>

namespace Vantor::Pool {

template <class T>
class ObjectPoolerSO : public platform::DataAsset {
public:
    int _maxSize = 0;
    platform::TemplateRef _behaviour;
    std::deque<platform::Ref<T>> PooledObjectQueue;

    template <class B>
    static void reflectBase(B& t) {
        t.field("_maxSize", &ObjectPoolerSO::_maxSize).field("_behaviour", &ObjectPoolerSO::_behaviour);
    }

    /// The oldest queued object, shown, or a new copy of the template when the queue is empty.
    /// Queued objects removed with their scene are skipped. Null when the template is missing.
    virtual T* TakeFromPool() {
        while (!PooledObjectQueue.empty()) {
            T* t = PooledObjectQueue.front().get();
            PooledObjectQueue.pop_front();
            if (!t) continue;
            t->gameObject().setActive(true);
            return t;
        }
        if (!_behaviour) return nullptr;
        platform::GameObject& copy = platform::Engine::current().instantiate(*_behaviour);
        return copy.getComponent<T>();
    }

    /// Hides and queues the object; once the queue holds more than `_maxSize`, removes it instead.
    void PutBackToPool(T& t) {
        if (static_cast<int>(PooledObjectQueue.size()) > _maxSize) {
            platform::Engine::current().destroy(t.gameObject());
            return;
        }
        t.gameObject().setActive(false);
        PooledObjectQueue.push_back(&t);
    }
};

} // namespace Vantor::Pool
