#pragma once
// Objects and components come and go with every spawned copy: a class deriving from this takes its
// memory from the current engine's block cache, so steady spawning does not reach the heap for it.

#include <cstddef>
#include <new>

namespace platform {

class EngineAllocated {
public:
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;
    static void* operator new(std::size_t size, std::align_val_t a) { return ::operator new(size, a); }
    static void operator delete(void* p, std::size_t size, std::align_val_t a) noexcept {
        ::operator delete(p, size, a);
    }
    static void* operator new(std::size_t, void* where) noexcept { return where; }
    static void operator delete(void*, void*) noexcept {}
};

} // namespace platform
