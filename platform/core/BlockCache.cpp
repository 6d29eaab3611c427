#include "platform/core/BlockCache.hpp"

#include <new>

namespace platform {

static_assert(sizeof(void*) <= 16, "a kept block holds the link to the next one");

void* BlockCache::fromHeap(std::size_t size) {
    const std::size_t c = classOf(size);
    // Made at the full size of its class, so that any later object of the class fits in it.
    return ::operator new(c >= kClasses ? size : (c + 1) * kGrain);
}

void* BlockCache::take(std::size_t size) {
    const std::size_t c = classOf(size);
    if (c < kClasses)
        if (Free* f = heads_[c]) {
            heads_[c] = f->next;
            keptBytes_ -= (c + 1) * kGrain;
            return f;
        }
    return fromHeap(size);
}

void BlockCache::give(void* block, std::size_t size) noexcept {
    if (!block) return;
    const std::size_t c = classOf(size);
    const std::size_t bytes = (c + 1) * kGrain;
    if (c >= kClasses || keptBytes_ + bytes > kMostKeptBytes) {
        ::operator delete(block);
        return;
    }
    Free* f = ::new (block) Free{heads_[c]};
    heads_[c] = f;
    keptBytes_ += bytes;
}

void BlockCache::release() noexcept {
    for (Free*& head : heads_)
        while (Free* f = head) {
            head = f->next;
            ::operator delete(f);
        }
    keptBytes_ = 0;
}

} // namespace platform
