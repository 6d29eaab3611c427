#include "platform/physics/bullet/Memory.hpp"

#include <LinearMath/btAlignedAllocator.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace platform::bullet {

namespace {

/// In front of every block: its size class (or kDirect for a block that goes back to the heap)
/// and what the heap handed out (null for a block cut from a slab, which is never given back).
/// Sixteen bytes on every target (pointers of four bytes included), so blocks keep the 16-byte
/// alignment Bullet wants.
struct alignas(16) Header {
    std::uint32_t sizeClass;
    std::uint32_t unused;
    void* raw;
};
constexpr std::size_t kHeader = sizeof(Header);
static_assert(kHeader == 16);

constexpr std::size_t kSmallest = 16;
// 16 bytes to 4 MiB, doubling. The solver's arrays for a few thousand contacts take hundreds of
// kilobytes, and it lets go of them and takes them again as islands split and merge.
constexpr std::uint32_t kClasses = 19;
constexpr std::uint32_t kDirect = 0xFFFFFFFFu;
/// What a thread keeps of one size at most; beyond it, freed blocks go back to the heap. The
/// largest sizes keep a few blocks each however large, so a thread keeps at most some 50 MiB.
constexpr std::size_t kKeptBytesPerClass = 2u << 20;
constexpr std::uint32_t kLeastKeptPerClass = 2;

constexpr std::uint32_t keptAtMost(std::uint32_t sizeClass) {
    const std::size_t byBytes = kKeptBytesPerClass / (kSmallest << sizeClass);
    return byBytes > kLeastKeptPerClass ? static_cast<std::uint32_t>(byBytes) : kLeastKeptPerClass;
}

/// Blocks of the small classes (bodies, collision objects, proxies, tree nodes, manifolds past
/// the dispatcher's pool) are cut one after the other from slabs of this size, so things made one
/// after the other lie side by side, in the order the step walks them, instead of strewn among
/// everything else the heap hands out meanwhile; the step reads every awake body and every
/// manifold, and scattered ones cost it a miss of cache and page table on each.
constexpr std::size_t kSlabBytes = 64u << 10;
constexpr std::uint32_t kLargestSlabClass = 7; // 2 KiB blocks

struct FreeBlock {
    FreeBlock* next;
};

struct Slab {
    char* next = nullptr;
    char* end = nullptr;
};

struct Kept {
    FreeBlock* heads[kClasses];
    std::uint32_t counts[kClasses];
    Slab slabs[kLargestSlabClass + 1];
};

// Nothing to destroy: a thread's kept blocks stay with it when it ends.
constinit thread_local Kept t_kept{};

/// The smallest class whose blocks hold `size` bytes; kClasses when none does.
std::uint32_t classOf(std::size_t size) {
    if (size <= kSmallest) return 0;
    const auto c = static_cast<std::uint32_t>(std::bit_width(size - 1)) - 4; // 16 is 2 to the 4th
    return c < kClasses ? c : kClasses;
}

/// A new block of a small class, from the class's slab; slabs, once taken, stay with the thread.
void* cut(std::uint32_t c) {
    const std::size_t stride = kHeader + (kSmallest << c);
    Slab& slab = t_kept.slabs[c];
    if (static_cast<std::size_t>(slab.end - slab.next) < stride) {
        void* heap = nullptr;
        if (posix_memalign(&heap, 64, kSlabBytes) != 0) return nullptr;
        slab.next = static_cast<char*>(heap);
        slab.end = slab.next + kSlabBytes;
    }
    auto* h = reinterpret_cast<Header*>(slab.next);
    h->sizeClass = c;
    h->raw = nullptr;
    slab.next += stride;
    return reinterpret_cast<char*>(h) + kHeader;
}

/// A new block of the class: cut from its slab when it is small, else from the heap.
void* fromHeap(std::uint32_t sizeClass) {
    if (sizeClass <= kLargestSlabClass) return cut(sizeClass);
    // Not every heap aligns to 16 by itself (the browser's aligns to 8).
    void* heap = nullptr;
    if (posix_memalign(&heap, 16, kHeader + (kSmallest << sizeClass)) != 0) return nullptr;
    auto* raw = static_cast<char*>(heap);
    auto* h = reinterpret_cast<Header*>(raw);
    h->sizeClass = sizeClass;
    h->raw = raw;
    return raw + kHeader;
}

void* allocate(std::size_t size, int alignment) {
    if (alignment <= 16) {
        if (const std::uint32_t c = classOf(size); c < kClasses) {
            if (FreeBlock* b = t_kept.heads[c]) {
                t_kept.heads[c] = b->next;
                --t_kept.counts[c];
                return b;
            }
            return fromHeap(c);
        }
    }
    // Larger blocks and stricter alignments come from the heap and go back to it.
    const std::size_t align = alignment > 16 ? static_cast<std::size_t>(alignment) : 16;
    void* raw = nullptr;
    if (posix_memalign(&raw, align, align + size) != 0) return nullptr;
    char* block = static_cast<char*>(raw) + align;
    auto* h = reinterpret_cast<Header*>(block - kHeader);
    h->sizeClass = kDirect;
    h->raw = raw;
    return block;
}

void release(void* block) {
    if (!block) return;
    const auto* h = reinterpret_cast<const Header*>(static_cast<char*>(block) - kHeader);
    const std::uint32_t c = h->sizeClass;
    if (c == kDirect || (h->raw && t_kept.counts[c] >= keptAtMost(c))) {
        std::free(h->raw);
        return;
    }
    // The header stays as it is for the block's next use.
    auto* b = static_cast<FreeBlock*>(block);
    b->next = t_kept.heads[c];
    t_kept.heads[c] = b;
    ++t_kept.counts[c];
}

void keep(std::span<const BlockNeed> needs, bool adding) {
    // What each class gets, within what it keeps at most; then what each need gets of that.
    std::size_t wanted[kClasses] = {};
    for (const BlockNeed& n : needs)
        if (const std::uint32_t c = classOf(n.bytes); c < kClasses) wanted[c] += n.count;
    std::size_t left[kClasses] = {};
    for (std::uint32_t c = 0; c < kClasses; ++c) {
        const std::size_t have = t_kept.counts[c];
        const std::size_t target = std::min<std::size_t>((adding ? have : 0) + wanted[c], keptAtMost(c));
        left[c] = target > have ? target - have : 0;
    }
    std::vector<std::size_t> owed(needs.size(), 0);
    for (std::size_t i = 0; i < needs.size(); ++i)
        if (const std::uint32_t c = classOf(needs[i].bytes); c < kClasses) {
            owed[i] = std::min(needs[i].count, left[c]);
            left[c] -= owed[i];
        }
    // One block of each need a round, in the order of the needs: the things Bullet makes together
    // (a proxy and its tree nodes) then get blocks that lie together, as they would from the heap.
    // Blocks made here join their class's list like any freed one.
    for (bool more = true; more;) {
        more = false;
        for (std::size_t i = 0; i < needs.size(); ++i) {
            if (owed[i] == 0) continue;
            void* block = fromHeap(classOf(needs[i].bytes));
            if (!block) return;
            release(block);
            more = --owed[i] > 0 || more;
        }
    }
}

} // namespace

void keepAhead(std::span<const BlockNeed> needs) {
    keep(needs, true);
}

void keepAtLeast(std::span<const BlockNeed> needs) {
    keep(needs, false);
}

void keepFreedMemory() {
    static bool kept = false;
    if (kept) return;
    kept = true;
    btAlignedAllocSetCustomAligned(&allocate, &release);
}

std::size_t keptBlocks() {
    std::size_t n = 0;
    for (std::uint32_t count : t_kept.counts)
        n += count;
    return n;
}

} // namespace platform::bullet
