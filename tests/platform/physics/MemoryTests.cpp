// Bullet's memory is kept and reused: freed blocks come back for the next request of their size,
// alignments are honoured, and a world that keeps adding and removing things stops taking more.
#include "PhysicsTestScene.hpp"

#include "platform/physics/bullet/Memory.hpp"

#include <LinearMath/btAlignedAllocator.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace physics_test;
using platform::bullet::keptBlocks;

namespace {

bool alignedTo(const void* p, std::uintptr_t alignment) {
    return reinterpret_cast<std::uintptr_t>(p) % alignment == 0;
}

} // namespace

TEST(BulletMemory, FreedBlocksComeBackForTheirSizeWithEveryAlignmentKept) {
    struct Case {
        std::size_t size;
        int alignment;
    };
    const Case cases[] = {{1, 16}, {100, 16}, {3000, 16}, {100, 64}, {200000, 16}, {5000, 128}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " bytes, aligned to " << c.alignment);
        void* p = btAlignedAlloc(c.size, c.alignment);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(alignedTo(p, static_cast<std::uintptr_t>(c.alignment)));
        std::memset(p, 0xAB, c.size); // the whole block is the caller's
        btAlignedFree(p);
    }
    btAlignedFree(nullptr);
}

TEST(BulletMemory, AFreedBlockIsHandedOutAgainForAnySizeOfItsClass) {
    // Small records, and the solver's arrays, which grow to megabytes with thousands of contacts.
    struct Case {
        std::size_t freed, asked;
    };
    const Case cases[] = {{100, 120}, {5000, 8192}, {9000, 16000}, {300000, 500000}, {3u << 20, 4u << 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.freed << " bytes freed, " << c.asked << " asked for");
        void* a = btAlignedAlloc(static_cast<int>(c.freed), 16);
        btAlignedFree(a);
        const std::size_t kept = keptBlocks();
        void* b = btAlignedAlloc(static_cast<int>(c.asked), 16);
        EXPECT_EQ(b, a);
        EXPECT_EQ(keptBlocks(), kept - 1);
        std::memset(b, 0xCD, c.asked);
        btAlignedFree(b);
        EXPECT_EQ(keptBlocks(), kept);
    }
}

TEST(BulletMemory, WhatIsKeptIsBounded) {
    // Past the largest class, blocks go straight back to the heap.
    const std::size_t before = keptBlocks();
    btAlignedFree(btAlignedAlloc(20 << 20, 16));
    EXPECT_EQ(keptBlocks(), before);
    // Of the largest sizes only a few blocks are kept, however many come back at once.
    std::vector<void*> blocks;
    for (int i = 0; i < 6; ++i)
        blocks.push_back(btAlignedAlloc(3 << 20, 16));
    const std::size_t held = keptBlocks();
    for (void* p : blocks)
        btAlignedFree(p);
    EXPECT_LE(keptBlocks(), held + 2);
    EXPECT_GT(keptBlocks(), held) << "some are kept";
}

TEST(BulletMemory, BlocksMadeAheadAddUpByClassAndAreHandedOutFirst) {
    using platform::bullet::BlockNeed;
    const std::size_t before = keptBlocks();
    // 100 and 120 bytes share a class; its blocks serve any size up to 128.
    const BlockNeed needs[] = {{100, 3}, {120, 2}, {5000, 1}};
    platform::bullet::keepAhead(needs);
    EXPECT_EQ(keptBlocks(), before + 6);
    std::vector<void*> taken;
    for (int i = 0; i < 5; ++i)
        taken.push_back(btAlignedAlloc(110, 16));
    EXPECT_EQ(keptBlocks(), before + 1) << "asked-for sizes come from the blocks made ahead";
    for (void* p : taken)
        btAlignedFree(p);
    EXPECT_EQ(keptBlocks(), before + 6);
    // However much is asked for, a thread keeps no more than it would of freed blocks.
    const std::size_t held = keptBlocks();
    const BlockNeed huge[] = {{3u << 20, 1000}};
    platform::bullet::keepAhead(huge);
    EXPECT_LE(keptBlocks(), held + 2);
}

TEST(BulletMemory, BodiesLeavingAndComingBackReuseWhatTheyFreed) {
    PhysicsTestScene s;
    s.box("Floor", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
    std::vector<GameObject*> crates;
    for (int i = 0; i < 20; ++i) {
        GameObject& crate = s.box("Crate", Vec3(float(i % 5) * 2 - 4, 0.5f, float(i / 5) * 2 - 4));
        s.body(crate);
        crates.push_back(&crate);
    }
    const auto cycle = [&] {
        for (GameObject* c : crates)
            c->setActive(false);
        s.steps(2);
        for (GameObject* c : crates)
            c->setActive(true);
        s.steps(2);
    };
    cycle();
    cycle();
    const std::size_t kept = keptBlocks();
    for (int i = 0; i < 5; ++i)
        cycle();
    // Each cycle frees proxies, tree nodes and pair records and takes as many again.
    EXPECT_EQ(keptBlocks(), kept);
    EXPECT_EQ(s.world->bodyCount(), crates.size());
}

TEST(BulletMemory, SmallBlocksMadeTogetherLieTogetherAndAreAllKept) {
    // Rigid bodies and manifolds are blocks of this class. A crowd's bodies are made one after the
    // other with other things in between (proxies, tree nodes, shapes), and the step walks them in
    // the order they were made.
    constexpr std::size_t kSize = 900;
    constexpr int kBlocks = 2500; // more than the class keeps of blocks from the heap (2 MiB)
    std::vector<char*> blocks, between;
    for (int i = 0; i < kBlocks; ++i) {
        blocks.push_back(static_cast<char*>(btAlignedAlloc(kSize, 16)));
        between.push_back(static_cast<char*>(btAlignedAlloc(100, 16)));
    }
    int adjacent = 0;
    for (std::size_t i = 1; i < blocks.size(); ++i) {
        const std::ptrdiff_t gap = blocks[i] - blocks[i - 1];
        EXPECT_GE(std::abs(gap), static_cast<std::ptrdiff_t>(kSize)) << "blocks overlap";
        if (gap > 0 && gap <= 1100) ++adjacent;
    }
    EXPECT_GT(adjacent, kBlocks * 9 / 10) << "most follow the one made before, a header apart";
    for (char* p : blocks)
        std::memset(p, 0x5A, kSize);
    for (char* p : between)
        btAlignedFree(p);
    const std::size_t before = keptBlocks();
    for (char* p : blocks)
        btAlignedFree(p);
    EXPECT_EQ(keptBlocks(), before + kBlocks) << "every one is kept for the next";
    std::vector<char*> again;
    for (int i = 0; i < kBlocks; ++i)
        again.push_back(static_cast<char*>(btAlignedAlloc(kSize, 16)));
    EXPECT_EQ(keptBlocks(), before);
    std::sort(blocks.begin(), blocks.end());
    std::sort(again.begin(), again.end());
    EXPECT_TRUE(again == blocks) << "the same blocks come back";
    for (char* p : again)
        btAlignedFree(p);
}
