#pragma once
// Bullet's memory. A world in play keeps adding and removing things (pooled projectiles, crowd
// members appearing and leaving, boxes moving between the broadphase's sets), and Bullet allocates
// and frees a proxy, tree nodes or a shape for each. Freed blocks are kept here by size and handed
// out again, so steady play reuses memory instead of asking the heap for it. Small blocks are cut
// from slabs one after the other, so what is made together lies together; they are never handed
// back to the heap, so a thread keeps as many of them as it ever held at once.
//
// Bullet has one allocator for the whole process, so this one is set once, before main and before
// any Bullet object exists (a block must be freed by the allocator that gave it out). Blocks are
// kept per thread; a thread's kept blocks stay with it when it ends.

#include <cstddef>
#include <span>

namespace platform::bullet {

/// Hands Bullet the keeping allocator; the first call does it, later ones do nothing.
void keepFreedMemory();

/// So many blocks of so many bytes, which Bullet will ask for.
struct BlockNeed {
    std::size_t bytes;
    std::size_t count;
};

/// Adds blocks for the needs to what the calling thread keeps, making them now: things that
/// enter the world later (pooled copies shown in play) then find their Bullet objects' memory
/// waiting. Held within what a thread keeps at most.
void keepAhead(std::span<const BlockNeed> needs);
/// Makes sure the calling thread keeps at least so many blocks of each size, making what lacks.
void keepAtLeast(std::span<const BlockNeed> needs);

/// Blocks kept for reuse on the calling thread, for tests.
std::size_t keptBlocks();

} // namespace platform::bullet
