// Bullet's memory is kept and reused: freed blocks come back for the next request of their size,
// alignments are honoured, and a world that keeps adding and removing things stops taking more.
#include "PhysicsTestScene.hpp"

#include "platform/physics/bullet/Memory.hpp"

#include <LinearMath/btAlignedAllocator.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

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
    // A small block is handed out again for any size of its class, on top of what is kept.
    void* a = btAlignedAlloc(100, 16);
    btAlignedFree(a);
    const std::size_t kept = keptBlocks();
    void* b = btAlignedAlloc(120, 16);
    EXPECT_EQ(b, a);
    EXPECT_EQ(keptBlocks(), kept - 1);
    btAlignedFree(b);
    EXPECT_EQ(keptBlocks(), kept);
    btAlignedFree(nullptr);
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
