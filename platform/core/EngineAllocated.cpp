/*
 * Looks up the thread's current engine on every call: its block cache serves the request, and with
 * no engine alive the heap does instead.
 */
#include "platform/core/EngineAllocated.hpp"

#include "platform/core/BlockCache.hpp"
#include "platform/core/Engine.hpp"

namespace platform {

void* EngineAllocated::operator new(std::size_t size) {
    if (Engine* e = Engine::currentOrNull()) return e->blocks().take(size);
    return BlockCache::fromHeap(size);
}

void EngineAllocated::operator delete(void* p, std::size_t size) noexcept {
    if (Engine* e = Engine::currentOrNull())
        e->blocks().give(p, size);
    else
        ::operator delete(p);
}

} // namespace platform
