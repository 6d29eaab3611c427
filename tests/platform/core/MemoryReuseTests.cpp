// Memory kept for what is spawned and removed all game long: a kept block serves only objects that
// fit it, a copy made in a removed one's memory still starts from its source, room made ahead runs
// no hook and leaves nothing in the scene, and a new scene never reuses the old one's addresses.

#include "support/TestEngine.hpp"

#include "platform/core/BlockCache.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

using namespace platform;
using testing_support::TestEngine;

namespace {

class Counted : public Component {
public:
    static inline int awakes = 0;
    static inline int enables = 0;
    static inline int destroys = 0;
    Ref<GameObject> target;
    Ref<Counted> peer;
    int value = 0;
    std::vector<int> history;
    static void reflect(TypeBuilder<Counted>& t) {
        t.field("target", &Counted::target).field("peer", &Counted::peer).field("value", &Counted::value);
    }
    void awake() override { ++awakes; }
    void onEnable() override { ++enables; }
    void onDestroy() override { ++destroys; }
    static void reset() { awakes = enables = destroys = 0; }
};

/// Every object and component of the tree under `root`, as addresses.
std::set<const void*> addressesOf(const GameObject& root) {
    std::set<const void*> out{&root};
    for (const auto& c : root.components())
        out.insert(c.get());
    for (const Transform* t : root.transform().children())
        for (const void* p : addressesOf(t->gameObject()))
            out.insert(p);
    return out;
}

/// A root with `width` children, each with a Counted pointing at its neighbours: a copy must point
/// every one of them at the copy's own neighbours.
GameObject& ring(Engine& e, int width) {
    GameObject& root = e.createObject("Ring");
    std::vector<Counted*> parts;
    for (int i = 0; i < width; ++i)
        parts.push_back(&e.createObject("Part", &root.transform()).addComponent<Counted>());
    for (int i = 0; i < width; ++i) {
        parts[i]->value = i;
        parts[i]->peer = parts[(i + 1) % width];
        parts[i]->target = &parts[(i + width - 1) % width]->gameObject();
    }
    return root;
}

} // namespace

TEST(BlockCache, AKeptBlockServesOnlySizesThatFitIt) {
    struct Case {
        const char* name;
        std::size_t given;
        std::size_t taken;
        bool reused;
    };
    const Case cases[] = {
        {"the same size", 40, 40, true},
        {"smaller, same class of 16 bytes", 48, 33, true},
        {"larger, still within the class", 33, 48, true},
        {"one byte past the class", 48, 49, false},
        {"a smaller class", 48, 16, false},
        {"too large to keep", BlockCache::kLargestKept + 16, BlockCache::kLargestKept + 16, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BlockCache cache;
        void* first = cache.take(c.given);
        cache.give(first, c.given);
        void* second = cache.take(c.taken);
        // Past the largest kept size the heap decides whether the address comes back.
        if (c.taken <= BlockCache::kLargestKept) {
            EXPECT_EQ(second == first, c.reused);
        }
        // The whole class is writable whichever size it was asked for first.
        std::fill_n(static_cast<unsigned char*>(second), c.taken, 0xAB);
        cache.give(second, c.taken);
        EXPECT_EQ(cache.keptBytes() > 0, c.taken <= BlockCache::kLargestKept);
    }
}

TEST(BlockCache, KeepsNoMoreThanItsCeilingAndGivesAllBackOnRelease) {
    BlockCache cache;
    const std::size_t size = 1024;
    std::vector<void*> blocks;
    for (std::size_t kept = 0; kept <= BlockCache::kMostKeptBytes; kept += size)
        blocks.push_back(BlockCache::fromHeap(size));
    for (void* b : blocks)
        cache.give(b, size);
    EXPECT_LE(cache.keptBytes(), BlockCache::kMostKeptBytes);
    EXPECT_GT(cache.keptBytes(), BlockCache::kMostKeptBytes - size);
    cache.release();
    EXPECT_EQ(cache.keptBytes(), 0u);
}

TEST(MemoryReuse, ACopyMadeInARemovedOnesMemoryStartsFromItsSource) {
    TestEngine t;
    t->registry().component<Counted>("Counted");
    GameObject& source = ring(t.engine(), 3);
    GameObject& first = t->instantiate(source);
    // What the first copy became in play must not leak into the next one.
    for (Transform* p : first.transform().children()) {
        Counted* c = p->gameObject().getComponent<Counted>();
        c->value = 100;
        c->history.assign(50, 7);
    }
    t->createObject("Extra", &first.transform());
    first.setName("Renamed");
    const std::set<const void*> firstMemory = addressesOf(first);
    t->destroy(first);
    t.frames(1);

    Counted::reset();
    GameObject& second = t->instantiate(source);
    const std::set<const void*> secondMemory = addressesOf(second);
    EXPECT_TRUE(
        std::includes(firstMemory.begin(), firstMemory.end(), secondMemory.begin(), secondMemory.end()))
        << "every object and component of the new copy lives where one of the removed copy did";
    EXPECT_EQ(second.name(), "Ring");
    ASSERT_EQ(second.transform().childCount(), 3u);
    for (int i = 0; i < 3; ++i) {
        Counted* c = second.transform().child(i)->gameObject().getComponent<Counted>();
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->value, i);
        EXPECT_TRUE(c->history.empty());
    }
    EXPECT_EQ(Counted::awakes, 3) << "a copy in kept memory wakes like any other";
    EXPECT_EQ(Counted::enables, 3);
}

TEST(MemoryReuse, EveryInnerReferenceOfAWideCopyPointsIntoTheCopy) {
    TestEngine t;
    t->registry().component<Counted>("Counted");
    const int width = 40;
    GameObject& source = ring(t.engine(), width);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "fresh memory" : "kept memory");
        GameObject& copy = t->instantiate(source);
        std::vector<Counted*> parts;
        for (int i = 0; i < width; ++i)
            parts.push_back(copy.transform().child(i)->gameObject().getComponent<Counted>());
        for (int i = 0; i < width; ++i) {
            ASSERT_NE(parts[i], nullptr);
            EXPECT_EQ(parts[i]->value, i);
            EXPECT_EQ(parts[i]->peer.get(), parts[(i + 1) % width]);
            EXPECT_EQ(parts[i]->target.get(), &parts[(i + width - 1) % width]->gameObject());
        }
        t->destroy(copy);
        t.frames(1);
    }
}

TEST(MemoryReuse, RoomMadeAheadRunsNoHookLeavesNothingAndIsTakenByTheCopies) {
    TestEngine t;
    t->registry().component<Counted>("Counted");
    GameObject& source = ring(t.engine(), 4);
    const std::size_t objects = t->objectCount();
    const std::size_t roots = t->roots(Region::Scene).size();
    const std::size_t before = t->blocks().keptBytes();
    Counted::reset();
    t->reserveCopies(source, 5);
    EXPECT_EQ(Counted::awakes + Counted::enables + Counted::destroys, 0);
    EXPECT_EQ(t->objectCount(), objects);
    EXPECT_EQ(t->roots(Region::Scene).size(), roots);
    const std::size_t room = t->blocks().keptBytes();
    EXPECT_GT(room, before);

    std::vector<GameObject*> copies;
    for (int i = 0; i < 5; ++i)
        copies.push_back(&t->instantiate(source));
    EXPECT_LT(t->blocks().keptBytes(), room) << "the copies live in the room made for them";
    EXPECT_EQ(Counted::awakes, 20);
    for (GameObject* c : copies)
        EXPECT_EQ(c->transform().child(1)->gameObject().getComponent<Counted>()->peer.get(),
                  c->transform().child(2)->gameObject().getComponent<Counted>());
}

TEST(MemoryReuse, ANewSceneNeverTakesTheAddressOfAnObjectOfTheOldOne) {
    TestEngine t(testing_support::fixturesDir());
    t->registry().component<Counted>("Counted");
    t->scenes().setBuildList({"core/scene_b_plain.json", "core/scene_b_plain.json"});
    ASSERT_TRUE(t->scenes().loadNow(0));
    // Spawned and removed in play, so the old scene had memory kept when it went.
    GameObject& source = ring(t.engine(), 3);
    t->destroy(t->instantiate(source));
    t.frames(1);
    std::set<const void*> old;
    for (GameObject* root : t->roots(Region::Scene))
        for (const void* p : addressesOf(*root))
            old.insert(p);
    ASSERT_GT(t->blocks().keptBytes(), 0u);

    t->scenes().loadScene(1);
    t.frames(1);
    EXPECT_EQ(t->blocks().keptBytes(), 0u);
    ASSERT_FALSE(t->roots(Region::Scene).empty());
    for (GameObject* root : t->roots(Region::Scene))
        for (const void* p : addressesOf(*root))
            EXPECT_EQ(old.count(p), 0u) << "a pointer kept across the load would read as the new object";
}

TEST(MemoryReuse, EnginesGoneInEitherOrderLeaveNoneOfThemCurrent) {
    // Objects freed later hand their memory to the current engine: it must be a live one.
    for (const bool olderFirst : {true, false}) {
        SCOPED_TRACE(olderFirst ? "older engine goes first" : "newer engine goes first");
        Engine* const outer = Engine::currentOrNull();
        auto older = std::make_unique<Engine>();
        auto newer = std::make_unique<Engine>();
        if (olderFirst) {
            older.reset();
            EXPECT_EQ(Engine::currentOrNull(), newer.get());
        } else {
            newer.reset();
            EXPECT_EQ(Engine::currentOrNull(), older.get());
        }
        older.reset();
        newer.reset();
        EXPECT_EQ(Engine::currentOrNull(), outer);
        auto loose = std::make_unique<Counted>(); // made and freed with no engine of this test
        loose.reset();
    }
}
