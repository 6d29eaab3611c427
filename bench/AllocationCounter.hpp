#pragma once
// Counts heap allocations made by the whole program, so a benchmark can report how many a steady
// frame makes. Include it in exactly one source file of a benchmark program.

#include <atomic>
#include <cstdlib>
#include <new>

// GCC pairs the replaced operators with free() and warns; the pairing here is deliberate.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace bench_support {
inline std::atomic<long long> g_allocations{0};
inline long long allocations() {
    return g_allocations.load(std::memory_order_relaxed);
}
} // namespace bench_support

void* operator new(std::size_t n) {
    bench_support::g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    return operator new(n);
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
