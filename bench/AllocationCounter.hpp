#pragma once
// Counts heap allocations made by the whole program, so a benchmark can report how many a steady
// frame makes. Include it in exactly one source file of a benchmark program.
//
// The count is taken at the C allocator: the program's own malloc family stands in front of the C
// library's, so calls from the shared libraries (Bullet's aligned allocator, SDL, the C++ runtime)
// are seen as well as operator new. The operators below only route to that family, so an
// allocation is counted once whichever door it came in by.

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <new>

#include <LinearMath/btAlignedAllocator.h>

// GCC pairs the replaced operators with free() and warns; the pairing here is deliberate.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);
}

namespace bench_support {
inline std::atomic<long long> g_allocations{0};
inline long long allocations() {
    return g_allocations.load(std::memory_order_relaxed);
}
inline void counted() {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
}
} // namespace bench_support

extern "C" {
void* malloc(std::size_t n) noexcept {
    bench_support::counted();
    return __libc_malloc(n);
}
void* calloc(std::size_t count, std::size_t size) noexcept {
    bench_support::counted();
    return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t n) noexcept {
    // Shrinking or growing in place still hands the block to the allocator.
    bench_support::counted();
    return __libc_realloc(p, n);
}
void* memalign(std::size_t alignment, std::size_t n) noexcept {
    bench_support::counted();
    return __libc_memalign(alignment, n);
}
void* aligned_alloc(std::size_t alignment, std::size_t n) noexcept {
    bench_support::counted();
    return __libc_memalign(alignment, n);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t n) noexcept {
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
    bench_support::counted();
    void* p = __libc_memalign(alignment, n);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
void free(void* p) noexcept {
    __libc_free(p);
}
}

namespace bench_support {
inline void* allocateOrThrow(std::size_t n) {
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
inline void* allocateAlignedOrThrow(std::size_t n, std::align_val_t a) {
    const auto alignment = static_cast<std::size_t>(a);
    void* p = nullptr;
    if (posix_memalign(&p, alignment < sizeof(void*) ? sizeof(void*) : alignment, n ? n : 1) == 0) return p;
    throw std::bad_alloc();
}
} // namespace bench_support

void* operator new(std::size_t n) {
    return bench_support::allocateOrThrow(n);
}
void* operator new[](std::size_t n) {
    return bench_support::allocateOrThrow(n);
}
void* operator new(std::size_t n, std::align_val_t a) {
    return bench_support::allocateAlignedOrThrow(n, a);
}
void* operator new[](std::size_t n, std::align_val_t a) {
    return bench_support::allocateAlignedOrThrow(n, a);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

namespace bench_support {
/// A counter that missed a door would report a steady 0 that is not one: check each door once.
inline const bool g_countsEveryDoor = [] {
    const auto sees = [](auto&& allocateAndFree) {
        const long long before = allocations();
        allocateAndFree();
        return allocations() > before;
    };
    volatile std::size_t n = 24; // keeps the compiler from folding a new/delete pair away
    const bool ok =
        sees([&] { delete[] new char[n]; }) &&
        sees([&] { ::operator delete (::operator new (n, std::align_val_t{64}), std::align_val_t{64}); }) &&
        sees([&] { std::free(std::malloc(n)); }) && sees([&] { btAlignedFree(btAlignedAlloc(n, 16)); });
    if (!ok) {
        std::fputs("allocation counter: an allocator door is not counted\n", stderr);
        std::abort();
    }
    return ok;
}();
} // namespace bench_support
