// Pooled projectiles: their flight, their return on a hit or after 1.5 s, and the pools.

#include "ModifierFixture.hpp"

#include "kit/modifiers/pool/ProjectilePool.hpp"
#include "platform/tween/TweenManager.hpp"

#include <gtest/gtest.h>

namespace kit_modifiers_tests {
namespace {

// Has no runner, crowd or floor: tests take projectiles from the pool asset and fire them by hand.
struct ProjectileFixture {
    testing_support::TestEngine t{testing_support::fixturesDir()};
    ProjectilePool* pool = nullptr;
    ProjectileFixture() {
        registerTestTypes(t.engine());
        pool = t->assets().load<ProjectilePool>("kit/modifiers/projectile_pool.json");
    }
    // The projectile is placed before Fire, so that it starts from the given point. The identity
    // rotation faces along +z, which is why the tests measure flight on that axis.
    Projectile& fire(Vec3 from) {
        Projectile* p = pool->Get();
        p->transform().setPositionAndRotation(from, math::identity());
        p->Fire();
        return *p;
    }
    Damageable& target(Vec3 at, int hitPoints) {
        GameObject& o = t->createObject("Target");
        o.transform().setPosition(at);
        o.addComponent<BoxCollider>();
        Damageable& d = o.addComponent<Damageable>();
        d.SetHitPoint(hitPoints);
        return d;
    }
};

TEST(Projectile, FliesForwardAndReturnsToItsPoolAfterOneAndAHalfSeconds) {
    ProjectileFixture f;
    Projectile& p = f.fire({0, 1, 0});
    EXPECT_EQ(p.Pool(), f.pool);
    // At 10 units per second, 1.45 s of flight ends near z = 14.5. The tolerance of 0.25 allows
    // for 0.025 s of difference in timing.
    f.t.seconds(1.45f);
    EXPECT_TRUE(p.gameObject().activeSelf());
    EXPECT_NEAR(p.transform().position().z, 14.5f, 0.25f);
    // Brings the flight to 1.55 s, just past the 1.5 s after which the projectile goes back.
    f.t.seconds(0.1f);
    EXPECT_FALSE(p.gameObject().activeSelf());
    EXPECT_EQ(f.pool->_projectilePool->countInactive(), 1);
    EXPECT_EQ(f.pool->Get(), &p); // the next shot reuses it
}

TEST(Projectile, AHitOnADamageableDealsTheDamageAndReturnsAtOnceOtherCollidersAreIgnored) {
    ProjectileFixture f;
    GameObject& wall = f.t->createObject("Plain Box");
    // The box is centred at z = 1.5 and the target at z = 4. After 0.25 s the shot is near 2.5,
    // between the two; 0.2 s later it would be near 4.5, so it must have struck the target by
    // then.
    wall.transform().setPosition({0, 1, 1.5f});
    wall.addComponent<BoxCollider>();
    Damageable& target = f.target({0, 1, 4}, 12);
    Projectile& p = f.fire({0, 1, 0});
    f.t.seconds(0.25f);
    EXPECT_TRUE(p.gameObject().activeSelf()); // went through the plain box
    EXPECT_EQ(target.HitPoint(), 12);
    f.t.seconds(0.2f);
    EXPECT_EQ(target.HitPoint(), 7);
    EXPECT_FALSE(p.gameObject().activeSelf());
    // Returning on a hit has to end the pending timed return as well, or that call would switch
    // the projectile off during its next flight.
    EXPECT_FALSE(p._delayedCall.isActive());
    // Reused for a second shot: the old timer does not cut the new flight short.
    Projectile& again = f.fire({5, 1, 0});
    EXPECT_EQ(&again, &p);
    // The second shot starts 0.45 s after the first. Another 1.2 s makes 1.65 s, past the end of
    // the first timer but within the 1.5 s of the new one. Firing from x = 5 keeps this flight
    // clear of the target.
    f.t.seconds(1.2f);
    EXPECT_TRUE(again.gameObject().activeSelf());
    EXPECT_EQ(target.HitPoint(), 7);
}

TEST(Projectile, ShotsOfAWarmedUpPoolReuseTheStorageOfTheirTimers) {
    ProjectileFixture f;
    const TweenManager& tweens = *f.t->subsystem<TweenManager>();
    f.fire({0, 1, 0});
    f.t.seconds(1.6f); // the first shot made the storage of its timer
    const int storage = tweens.storageCount();
    const int free = tweens.pooledTweeners();
    EXPECT_GT(free, 0) << "kept for the next shot";
    // Each round lasts 1.6 s, longer than the 1.5 s timer, so one timer has ended before the next
    // begins and both counts must come back to the values taken after the first shot.
    for (int shot = 0; shot < 3; ++shot) {
        f.fire({0, 1, 0});
        f.t.seconds(1.6f);
        EXPECT_EQ(tweens.storageCount(), storage) << shot;
        EXPECT_EQ(tweens.pooledTweeners(), free) << shot;
    }
}

TEST(ProjectilePool, KeepsAtMostMaxSizeReleasedAndRemovesTheRest) {
    ProjectileFixture f;
    std::vector<Projectile*> out;
    // Taking 101 without giving one back forces the pool to make 101 copies, one more than it may
    // keep waiting.
    for (int i = 0; i < 101; ++i)
        out.push_back(f.pool->Get());
    EXPECT_EQ(f.pool->_projectilePool->countAll(), 101);
    for (Projectile* p : out)
        f.pool->Release(*p);
    EXPECT_EQ(f.pool->_projectilePool->countInactive(), 100);
    // A Ref turns false once its object is gone, which a raw pointer cannot show. The frame that
    // follows lets the removal take effect.
    const Ref<GameObject> last = &out.back()->gameObject();
    const Ref<GameObject> kept = &out.front()->gameObject();
    f.t.frames(1);
    EXPECT_FALSE(last); // the 101st release was removed
    EXPECT_TRUE(kept);
    EXPECT_FALSE(kept->activeSelf());
    // The free list is last in, first out: the 100th release comes back first.
    EXPECT_EQ(f.pool->Get(), out[99]);
}

TEST(ProjectilePool, PrewarmFillsUpToMaxSizeWithSwitchedOffCopiesAndKeepsTheLastReleasedOnTop) {
    ProjectileFixture f;
    Projectile* released = f.pool->Get();
    f.pool->Release(*released);
    // The request is cut to the maximum of 100, and the projectile already waiting counts towards
    // it, so 99 copies are made.
    f.pool->Prewarm(250);
    EXPECT_EQ(f.pool->_projectilePool->countAll(), 100);
    EXPECT_EQ(f.pool->_projectilePool->countInactive(), 100);
    EXPECT_TRUE(f.t->findObjectsOfType<Projectile>().empty()); // none of them is shown
    EXPECT_EQ(f.pool->Get(), released);
    // A waiting copy flies like a new one, and taking it makes nothing.
    Projectile& p = f.fire({0, 1, 0});
    EXPECT_NE(&p, released);
    EXPECT_TRUE(p.gameObject().activeInHierarchy());
    EXPECT_EQ(f.pool->_projectilePool->countAll(), 100);
    f.t.seconds(0.5f);
    EXPECT_NEAR(p.transform().position().z, 5.0f, 0.25f);
    f.pool->Prewarm(10); // already full enough: nothing changes
    EXPECT_EQ(f.pool->_projectilePool->countAll(), 100);
    // Two of the 100 are out: the one released earlier and the one in flight, which is still short
    // of its 1.5 s.
    EXPECT_EQ(f.pool->_projectilePool->countInactive(), 98);
}

TEST(ProjectilePool, PrewarmReplacesProjectilesGoneWithTheirScene) {
    ProjectileFixture f;
    f.pool->Prewarm(3);
    // Waiting copies are switched off, so the search has to include inactive objects to find them.
    for (Projectile* p : f.t->findObjectsOfType<Projectile>(true))
        f.t->destroy(p->gameObject());
    f.t.frames(1);
    // The three destroyed copies must not count as waiting, or this call would make no new ones.
    f.pool->Prewarm(3);
    EXPECT_EQ(f.t->findObjectsOfType<Projectile>(true).size(), 3u);
    EXPECT_TRUE(f.t->findObjectsOfType<Projectile>().empty());
    for (int i = 0; i < 3; ++i) {
        Projectile* p = f.pool->Get();
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(p->gameObject().activeSelf());
    }
    EXPECT_EQ(f.t->findObjectsOfType<Projectile>(true).size(), 3u); // no more were made
}

TEST(ProjectilePool, ProjectilesGoneWithTheirSceneAreReplacedNotHandedOut) {
    ProjectileFixture f;
    Projectile* p = f.pool->Get();
    f.pool->Release(*p);
    // The object is destroyed without telling the pool, which last saw it as waiting. Get has to
    // pass over it and return a live projectile.
    f.t->destroy(p->gameObject());
    f.t.frames(1);
    Projectile* fresh = f.pool->Get();
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->gameObject().activeSelf());
}

TEST(ObjectPoolerSO, QueuesFirstInFirstOutAndRemovesOnceMoreThanMaxSizeWait) {
    ProjectileFixture f;
    // A different class from the pool in the fixture: this one is built in place, with its limit
    // and template set by hand.
    Vantor::Pool::ProjectilePool queue;
    queue._maxSize = 1;
    queue._behaviour = f.t->assets().load<Template>("kit/modifiers/projectile.json");
    Projectile* a = queue.TakeFromPool();
    Projectile* b = queue.TakeFromPool();
    Projectile* c = queue.TakeFromPool();
    ASSERT_TRUE(a && b && c);
    queue.PutBackToPool(*a);
    queue.PutBackToPool(*b); // the queue may reach maxSize + 1
    const Ref<GameObject> removed = &c->gameObject();
    // With a maximum of 1, the first return finds none waiting and the second finds one, so both
    // are kept. The third finds two, more than the maximum, and its object is removed.
    queue.PutBackToPool(*c);
    EXPECT_EQ(queue.PooledObjectQueue.size(), 2u);
    EXPECT_FALSE(a->gameObject().activeSelf());
    f.t.frames(1);
    EXPECT_FALSE(removed);
    // The first one returned comes out first, unlike the other pool, which hands out the latest.
    EXPECT_EQ(queue.TakeFromPool(), a);
    EXPECT_TRUE(a->gameObject().activeSelf());
}

} // namespace
} // namespace kit_modifiers_tests
