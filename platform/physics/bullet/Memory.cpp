#include "platform/physics/bullet/Memory.hpp"

#include <LinearMath/btAlignedAllocator.h>

#include <cstdint>
#include <cstdlib>

namespace platform::bullet {

namespace {

/// In front of every block: its size class (or kDirect for a block that goes back to the heap)
/// and what the heap handed out. Sixteen bytes on every target (pointers of four bytes included),
/// so blocks keep the 16-byte alignment Bullet wants.
struct alignas(16) Header {
    std::uint32_t sizeClass;
    std::uint32_t unused;
    void* raw;
};
constexpr std::size_t kHeader = sizeof(Header);
static_assert(kHeader == 16);

constexpr std::size_t kSmallest = 16;
constexpr std::uint32_t kClasses = 10; // 16 bytes to 8 KiB, doubling
constexpr std::uint32_t kDirect = 0xFFFFFFFFu;
/// What a thread keeps of one size at most; beyond it, freed blocks go back to the heap.
constexpr std::size_t kKeptBytesPerClass = 2u << 20;

struct FreeBlock {
    FreeBlock* next;
};

struct Kept {
    FreeBlock* heads[kClasses];
    std::uint32_t counts[kClasses];
};

// Nothing to destroy: a thread's kept blocks stay with it when it ends.
constinit thread_local Kept t_kept{};

std::uint32_t classOf(std::size_t size) {
    std::uint32_t c = 0;
    for (std::size_t s = kSmallest; s < size && c < kClasses; s <<= 1)
        ++c;
    return c;
}

void* allocate(std::size_t size, int alignment) {
    if (alignment <= 16) {
        if (const std::uint32_t c = classOf(size); c < kClasses) {
            if (FreeBlock* b = t_kept.heads[c]) {
                t_kept.heads[c] = b->next;
                --t_kept.counts[c];
                return b;
            }
            // Not every heap aligns to 16 by itself (the browser's aligns to 8).
            void* heap = nullptr;
            if (posix_memalign(&heap, 16, kHeader + (kSmallest << c)) != 0) return nullptr;
            auto* raw = static_cast<char*>(heap);
            auto* h = reinterpret_cast<Header*>(raw);
            h->sizeClass = c;
            h->raw = raw;
            return raw + kHeader;
        }
    }
    // Large blocks (grown arrays) and stricter alignments come from the heap and go back to it.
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
    if (c == kDirect || t_kept.counts[c] >= kKeptBytesPerClass / (kSmallest << c)) {
        std::free(h->raw);
        return;
    }
    // The header stays as it is for the block's next use.
    auto* b = static_cast<FreeBlock*>(block);
    b->next = t_kept.heads[c];
    t_kept.heads[c] = b;
    ++t_kept.counts[c];
}

} // namespace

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
