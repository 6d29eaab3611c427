#include "platform/core/BlockCache.hpp"

#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define STACKRUN_KEEPS_POISONED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define STACKRUN_KEEPS_POISONED 1
#endif
#endif
#ifdef STACKRUN_KEEPS_POISONED
#include <sanitizer/asan_interface.h>
#endif

namespace platform {

static_assert(sizeof(void*) <= 16, "a kept block holds the link to the next one");

namespace {
// Under the address sanitizer a kept block reads as freed memory, its link included, so a pointer
// kept past its object's removal is still caught although the memory stays with the cache.
void poison([[maybe_unused]] void* block, [[maybe_unused]] std::size_t bytes) {
#ifdef STACKRUN_KEEPS_POISONED
    ASAN_POISON_MEMORY_REGION(block, bytes);
#endif
}
void unpoison([[maybe_unused]] void* block, [[maybe_unused]] std::size_t bytes) {
#ifdef STACKRUN_KEEPS_POISONED
    ASAN_UNPOISON_MEMORY_REGION(block, bytes);
#endif
}
} // namespace

void* BlockCache::fromHeap(std::size_t size) {
    const std::size_t c = classOf(size);
    // Made at the full size of its class, so that any later object of the class fits in it.
    return ::operator new(c >= kClasses ? size : (c + 1) * kGrain);
}

void* BlockCache::take(std::size_t size) {
    const std::size_t c = classOf(size);
    if (c < kClasses)
        if (Free* f = heads_[c]) {
            unpoison(f, (c + 1) * kGrain);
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
    poison(f, bytes);
}

void BlockCache::release() noexcept {
    for (std::size_t c = 0; c < kClasses; ++c)
        while (Free* f = heads_[c]) {
            unpoison(f, (c + 1) * kGrain);
            heads_[c] = f->next;
            ::operator delete(f);
        }
    keptBytes_ = 0;
}

} // namespace platform
