#pragma once
// Memory of the objects and components an engine makes and frees all game long (copies of templates
// spawned and removed, falling copies, effects), kept by size for the next one of that size, so that
// steady spawning stops going back to the heap once it has made as many as it keeps alive at once.
// Only the memory is kept: every object is still constructed and destroyed as usual, so nothing a
// hook sees changes. Each engine owns one; memory freed while no engine is current goes straight back
// to the heap, and a block may be taken from one engine's cache and given to another's (it is plain
// heap memory either way).

#include <cstddef>

namespace platform {

class BlockCache {
public:
    BlockCache() = default;
    ~BlockCache() { release(); }
    BlockCache(const BlockCache&) = delete;
    BlockCache& operator=(const BlockCache&) = delete;

    /// A block of at least `size` bytes, aligned as operator new aligns.
    void* take(std::size_t size);
    /// Gives back a block taken for `size` bytes (by this cache, another one, or none).
    void give(void* block, std::size_t size) noexcept;
    /// A block from the heap that any cache can keep once it is given back: what take() makes when
    /// it keeps none, for callers with no cache at hand.
    static void* fromHeap(std::size_t size);
    /// Hands every kept block back to the heap.
    void release() noexcept;

    std::size_t keptBytes() const { return keptBytes_; }

    /// Blocks up to this size are kept; larger ones come and go through the heap.
    static constexpr std::size_t kLargestKept = 2048;
    /// Beyond this many bytes kept, given blocks go back to the heap: a burst of spawns must not pin
    /// its peak for the rest of the run.
    static constexpr std::size_t kMostKeptBytes = std::size_t{8} << 20;

private:
    static constexpr std::size_t kGrain = 16;
    static constexpr std::size_t kClasses = kLargestKept / kGrain;
    static std::size_t classOf(std::size_t size) { return (size == 0 ? 0 : (size - 1) / kGrain); }

    struct Free {
        Free* next;
    };
    Free* heads_[kClasses] = {};
    std::size_t keptBytes_ = 0;
};

} // namespace platform
