/*
 * Checks the order in which a pool hands out, keeps and destroys objects. Most tests use numbered
 * integers with logging hooks, so both the object and the hook order can be read off; the last one
 * pools real scene objects.
 */
#include "support/TestEngine.hpp"

#include "platform/services/ObjectPool.hpp"

#include <gtest/gtest.h>

#include <memory>

using namespace platform;

namespace {

// A pool of numbered tokens that logs every hook, so a test can see which object went where.
struct Tokens {
    // Numbers start at 1 and are never reused, so a new number proves that the pool made a new
    // object.
    int made = 0;
    std::vector<std::string> log;
    // The hooks capture this, so the Tokens object must outlive the pool and stay where it is; the
    // tests declare it first for that reason.
    ObjectPool<int> pool(bool check = true, int maxSize = 10000) {
        return ObjectPool<int>(
            [this] { return ++made; }, [this](int& n) { log.push_back("get " + std::to_string(n)); },
            [this](int& n) { log.push_back("release " + std::to_string(n)); },
            [this](int& n) { log.push_back("destroy " + std::to_string(n)); }, check, 10, maxSize);
    }
};

} // namespace

TEST(ObjectPool, HandsBackTheLastReleasedObjectFirst) {
    Tokens t;
    ObjectPool<int> pool = t.pool();
    // These are 1, 2 and 3. After releasing 1 and then 3, the pool gives 3, then 1, then makes 4.
    const int a = pool.get(), b = pool.get(), c = pool.get();
    pool.release(a);
    pool.release(c);
    EXPECT_EQ(pool.get(), c);
    EXPECT_EQ(pool.get(), a);
    EXPECT_EQ(pool.get(), 4) << "an empty free list makes a new one";
    EXPECT_EQ(b, 2);
    EXPECT_EQ(t.log.back(), "get 4") << "the get hook runs on new objects too";
    EXPECT_EQ(pool.countAll(), 4);
    EXPECT_EQ(pool.countActive(), 4);
    EXPECT_EQ(pool.countInactive(), 0);
}

TEST(ObjectPool, ReleasesPastTheMaximumAreDestroyed) {
    Tokens t;
    ObjectPool<int> pool = t.pool(true, 100);
    std::vector<int> out;
    for (int i = 0; i < 101; ++i)
        out.push_back(pool.get());
    for (int n : out)
        pool.release(n);
    EXPECT_EQ(pool.countInactive(), 100);
    // 101 were made, but the destroyed one no longer counts. The free list holds 1 to 100, so 100
    // comes out next.
    EXPECT_EQ(pool.countAll(), 100);
    ASSERT_GE(t.log.size(), 2u);
    EXPECT_EQ(t.log[t.log.size() - 2], "release 101") << "the release hook runs first";
    EXPECT_EQ(t.log.back(), "destroy 101") << "the 101st release is destroyed, not kept";
    EXPECT_EQ(pool.get(), 100);
}

TEST(ObjectPool, CollectionCheckRejectsADoubleRelease) {
    for (bool check : {true, false}) {
        SCOPED_TRACE(check ? "checked" : "unchecked");
        Tokens t;
        LogCapture log;
        ObjectPool<int> pool = t.pool(check);
        const int a = pool.get();
        pool.release(a);
        pool.release(a);
        EXPECT_EQ(log.count("already in the pool"), check ? 1 : 0);
        // With the check, the second release is turned away before its hook runs. Without it, the
        // same object sits in the free list twice and could be handed to two users.
        EXPECT_EQ(pool.countInactive(), check ? 1 : 2);
        EXPECT_EQ(std::count(t.log.begin(), t.log.end(), "release 1"), check ? 1 : 2);
    }
}

TEST(ObjectPool, ClearDestroysTheFreeObjectsOnly) {
    Tokens t;
    ObjectPool<int> pool = t.pool();
    const int a = pool.get();
    pool.get();
    pool.release(a);
    pool.clear();
    EXPECT_EQ(t.log.back(), "destroy 1");
    EXPECT_EQ(pool.countInactive(), 0);
    EXPECT_EQ(pool.countAll(), 1) << "the object still handed out stays counted";
    EXPECT_EQ(pool.countActive(), 1);
    // Object 1 was destroyed and 2 is still out, so the pool has to make a third.
    EXPECT_EQ(pool.get(), 3);
}

TEST(ObjectPool, PoolsSceneObjectsByShowingAndHidingThem) {
    testing_support::TestEngine te;
    Engine& engine = te.engine();
    // The hooks use the engine by reference, so the test engine is declared before the pool.
    ObjectPool<Ref<GameObject>> pool([&] { return Ref<GameObject>(&engine.createObject("Projectile")); },
                                     [](Ref<GameObject>& o) { o->setActive(true); },
                                     [](Ref<GameObject>& o) { o->setActive(false); },
                                     [&](Ref<GameObject>& o) {
                                         // A Ref turns false once its object is destroyed, so an
                                         // object that is already gone is skipped.
                                         if (o) engine.destroy(*o);
                                     },
                                     false, 50, 1);
    Ref<GameObject> a = pool.get();
    Ref<GameObject> b = pool.get();
    pool.release(a);
    EXPECT_FALSE(a->activeSelf());
    pool.release(b); // past the maximum of 1: removed at the end of the frame
    te.frames(1);
    EXPECT_FALSE(b);
    EXPECT_TRUE(a);
    // Only a was kept, so it comes back, and the get hook shows it again.
    Ref<GameObject> again = pool.get();
    EXPECT_EQ(again, a);
    EXPECT_TRUE(again->activeSelf());
}
