// How tweens end: kill, complete, kill by target, removed objects, scene loads, time scale, and
// changes made from callbacks while the tweens advance; storage reuse.

#include "TweenFixture.hpp"

#include "platform/core/SceneManager.hpp"
#include "platform/render/Material.hpp"

using namespace platform;
using tween_tests::TweenFixture;

using TweenLife = TweenFixture;

// Each tween adds a different power of ten to calls, so the total shows which completion callbacks
// ran: 10 + 100 = 110 means b and c completed and a did not.
TEST_F(TweenLife, KillStopsWhereItIsAndCompleteJumpsToTheEnd) {
    Transform& a = object("Killed");
    Transform& b = object("Completed");
    Transform& c = object("Killed complete");
    int calls = 0;
    TweenHandle ha = tw::moveX(a, 10, 1).setEase(Ease::Linear).onComplete([&] { calls += 1; });
    TweenHandle hb = tw::moveX(b, 10, 1).setLoops(3, LoopType::Yoyo).onComplete([&] { calls += 10; });
    TweenHandle hc = tw::moveX(c, 10, 1).onComplete([&] { calls += 100; });
    play(0.5f);
    ha.kill();
    hb.complete();
    // Passing true completes the tween before discarding it, so it lands on 10 and runs its
    // callback. The plain kill above leaves x at 5 and runs none.
    hc.kill(true);
    EXPECT_EQ(calls, 110);
    EXPECT_NEAR(a.position().x, 5, 1e-4f);
    EXPECT_EQ(b.position().x, 10) << "three yoyo cycles end on the end value";
    EXPECT_EQ(c.position().x, 10);
    EXPECT_FALSE(ha.isActive());
    EXPECT_FALSE(hb.isActive());
    EXPECT_FALSE(hc.isActive());
    // Further frames show that the killed tween has let go of the object.
    play(0.5f);
    EXPECT_NEAR(a.position().x, 5, 1e-4f);
    ha.kill(true); // a dead handle is harmless
    hb.complete();
    EXPECT_EQ(calls, 110);
}

// With auto-kill off, a finished tween stops playing but its handle remains active and reports
// completion. It is then the caller's job to kill it.
TEST_F(TweenLife, WithoutAutoKillACompletedTweenStaysUntilKilled) {
    Transform& o = object();
    TweenHandle h = tw::moveX(o, 1, 0.1f).setAutoKill(false);
    play(0.2f);
    EXPECT_TRUE(h.isActive());
    EXPECT_TRUE(h.isComplete());
    EXPECT_FALSE(h.isPlaying());
    h.kill();
    EXPECT_FALSE(h.isActive());
}

// No frame runs between creating the tween and completing it, so complete() has to work on a tween
// that has not been advanced yet. The jump ends where it starts, so any leftover arc height would
// show in y.
TEST_F(TweenLife, CompleteBeforeTheFirstUpdateStillEndsOnTheTarget) {
    Transform& o = object();
    o.setLocalPosition({0, 0, 2});
    bool landed = false;
    TweenHandle h = tw::localJump(o, o.localPosition(), 1, 1, 0.5f).onComplete([&] { landed = true; });
    h.complete();
    EXPECT_TRUE(landed);
    EXPECT_EQ(o.localPosition(), Vec3(0, 0, 2));
}

// Tweens are found by the object they act on, whether they play alone or as an item of a sequence.
// The call returns how many it ended.
TEST_F(TweenLife, KillByTarget) {
    Transform& a = object("A");
    Transform& b = object("B");
    Material m;
    int completed = 0;
    tw::move(a, {5, 0, 0}, 1);
    tw::scale(a, 2, 1).onComplete([&] { ++completed; });
    tw::moveX(b, 5, 1).setEase(Ease::Linear);
    tw::color(m, "_Color", Color::black(), 1);
    // The rotation of A comes second, from 1 s to 2 s, so at 0.5 s it is killed before it has
    // begun.
    SequenceHandle seq = tw::sequence().append(tw::localMoveY(b, 3, 1)).append(tw::rotate(a, {0, 90, 0}, 1));
    play(0.5f);

    const Vec3 aWas = a.position();
    const Vec3 aScale = a.localScale();
    EXPECT_EQ(tw::killTarget(&a), 3) << "two tweens and the sequence's item on A";
    EXPECT_EQ(completed, 0);
    // With true as the second argument the tween is completed first, so the colour lands on black
    // instead of stopping half way.
    EXPECT_EQ(tw::killTarget(&m, true), 1);
    EXPECT_EQ(m.color("_Color"), Color::black());
    EXPECT_EQ(tw::killTarget(&a), 0);
    play(0.5f);
    EXPECT_EQ(a.position(), aWas);
    EXPECT_EQ(a.localScale(), aScale);
    EXPECT_NEAR(b.position().x, 5, 1e-4f) << "B's tweens run on";
    // At 1 s the sequence is still active, although the item on A was taken out of it.
    EXPECT_TRUE(seq.isActive());
    play(1.0f);
    EXPECT_NEAR(b.position().y, 3, 1e-4f);
    EXPECT_NEAR(a.eulerAngles().y, 0, 1e-3f) << "the killed item never turns A";
}

// Covers three ties to an object: the transform a tween moves, a link to a component, and a link
// to a whole game object. Once the object is gone the tween must end without running its update or
// completion callbacks.
TEST_F(TweenLife, ATweenOnARemovedObjectEndsQuietly) {
    Transform& moved = object("Moved");
    GameObject& owner = t->createObject("Owner");
    struct Holder : Component {};
    Holder& holder = owner.addComponent<Holder>();
    int calls = 0;
    float lastValue = -1;
    TweenHandle move = tw::move(moved, {10, 0, 0}, 1).onComplete([&] { ++calls; }).onUpdate([&] { ++calls; });
    // A value tween has no object of its own to act on, so the link is what ends it.
    TweenHandle value = tw::valueFloat(0, 1, 1, [&](float v) { lastValue = v; }).setLink(holder);
    TweenHandle call = tw::delayedCall(0.8f, [&] { ++calls; }).setLink(owner);
    play(0.5f);
    t->destroy(moved.gameObject());
    t->destroy(holder);
    t->destroy(owner);
    t.frames(1); // removals happen at the end of the frame
    // Snapshots are taken after the frame in which the removals happen, since callbacks may still
    // run up to that point.
    const int callsBefore = calls;
    const float valueBefore = lastValue;
    // Long enough to pass 0.8 s and 1 s, when the delayed call and the move would have fired their
    // callbacks.
    play(1.0f);
    EXPECT_FALSE(move.isActive());
    EXPECT_FALSE(value.isActive());
    EXPECT_FALSE(call.isActive());
    EXPECT_EQ(calls, callsBefore);
    EXPECT_EQ(lastValue, valueBefore);
}

// A time scale of 0 stops game time, so the plain call waits while the one with setUpdate(true)
// counts real frame time and fires between 0.45 s and 0.55 s.
TEST_F(TweenLife, DelayedCallsRunOnGameTimeUnlessUnscaled) {
    int scaled = 0, unscaled = 0;
    t->time().timeScale = 0;
    tw::delayedCall(0.5f, [&] { ++scaled; });
    TweenHandle real = tw::delayedCall(0.5f, [&] { ++unscaled; }).setUpdate(true);
    play(0.45f);
    EXPECT_EQ(unscaled, 0);
    play(0.1f);
    EXPECT_EQ(unscaled, 1);
    EXPECT_FALSE(real.isActive());
    play(2.0f);
    EXPECT_EQ(scaled, 0) << "paused game time";
    t->time().timeScale = 2;
    // At double speed 0.2 s of frames is 0.4 s of game time, short of the 0.5 s delay. The next
    // 0.1 s brings it to 0.6 s.
    play(0.2f);
    EXPECT_EQ(scaled, 0);
    play(0.1f);
    EXPECT_EQ(scaled, 1) << "0.5 s of game time in 0.25 s at double speed";
}

// Uses an engine of its own, made with the fixtures directory, because the scene to load is a file
// there.
TEST_F(TweenLife, ASceneLoadEndsTweensThatDoNotSurviveIt) {
    testing_support::TestEngine e(testing_support::fixturesDir());
    installTweens(e.engine());
    GameObject& keeper = e->createObject("Keeper");
    e->dontDestroyOnLoad(keeper);
    GameObject& local = e->createObject("Local");
    int fired = 0;
    TweenHandle kept = tw::moveX(keeper.transform(), 1, 1);
    // The two delayed calls add 1 and 10, so fired == 1 at the end proves that only the linked one
    // ran. Its link to the kept object carries it across the load.
    TweenHandle linked = tw::delayedCall(0.5f, [&] { fired += 1; }).setLink(keeper);
    TweenHandle dropped = tw::delayedCall(0.5f, [&] { fired += 10; });
    TweenHandle onLocal = tw::moveX(local.transform(), 1, 1);
    // No frame is stepped between the load and the checks below, so the tweens must already be
    // gone when loadPathNow returns.
    ASSERT_TRUE(e->scenes().loadPathNow("tween/next_scene.json"));
    EXPECT_TRUE(kept.isActive());
    EXPECT_TRUE(linked.isActive());
    EXPECT_FALSE(dropped.isActive());
    EXPECT_FALSE(onLocal.isActive());
    e.frames(60);
    EXPECT_EQ(fired, 1);
    EXPECT_NEAR(keeper.transform().position().x, 1, 1e-4f);
}

// The callback kills one tween, starts others and kills by target, all while the manager is
// stepping its tweens. The checks confirm that the killed ones get no more updates and that the
// new ones wait for the next frame.
TEST_F(TweenLife, CallbacksMayStartAndKillTweensWhileTweensAdvance) {
    Transform& o = object();
    float other = -1;
    int victimUpdates = 0;
    // Declared outside the callback, which assigns it, so that the test can query the handle
    // later.
    TweenHandle follower;
    TweenHandle victim = tw::valueFloat(0, 1, 1, [&](float) { ++victimUpdates; });
    tw::delayedCall(0.1f, [&] {
        victim.kill();
        follower = tw::valueFloat(0, 1, 0.1f, [&](float v) { other = v; }).setEase(Ease::Linear);
        // Must come before the new move on o, which would otherwise be killed with the old one.
        tw::killTarget(&o);
        tw::moveX(o, 3, 0.1f).onComplete([&] { tw::moveX(o, 0, 0.1f); });
    });
    tw::moveX(o, 100, 10); // killed from the callback above
    play(0.1f);
    const int victimAt = victimUpdates;
    EXPECT_FALSE(victim.isActive());
    EXPECT_EQ(other, -1) << "a tween started from a callback first moves on the next frame";
    play(0.1f);
    EXPECT_NEAR(other, 1, 1e-4f);
    EXPECT_EQ(victimUpdates, victimAt);
    EXPECT_FALSE(follower.isActive());
    EXPECT_NEAR(o.position().x, 3, 1e-4f);
    // The move back to 0 was started by the completion callback of the move to 3, so it runs in
    // the frames after that.
    play(0.2f);
    EXPECT_NEAR(o.position().x, 0, 1e-4f);
}

TEST_F(TweenLife, ACallbackMayCompleteOrReplaceItsOwnTween) {
    Transform& o = object();
    // The lambdas capture h by reference and use it only when a later frame runs them, by which
    // time the assignment below has filled it in.
    TweenHandle h;
    int completions = 0;
    h = tw::moveX(o, 4, 1).onUpdate([&] { h.complete(); }).onComplete([&] {
        ++completions;
        h.onComplete([&] { completions += 100; }); // replacing the running callback is safe
    });
    play(0.1f);
    // One completion, although the update callback itself asked for it. The callback put in during
    // completion does not run for the same completion, or the count would be 101.
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(o.position().x, 4);
    EXPECT_FALSE(h.isActive());
}

// Handles must tell a live tween from an earlier one that used the same storage. The counts show
// storage moving between use and pool: 20 tweeners and 4 sequences make 24.
TEST_F(TweenLife, RecycledStorageIsReusedWithoutWakingOldHandles) {
    TweenManager& m = manager();
    m.setCapacity(20, 4);
    EXPECT_EQ(m.storageCount(), 24);
    EXPECT_EQ(m.pooledTweeners(), 20);
    EXPECT_EQ(m.pooledSequences(), 4);

    Transform& o = object();
    std::vector<TweenHandle> old;
    for (int i = 0; i < 20; ++i)
        old.push_back(tw::moveX(o, 1, 0.1f).setRecyclable());
    play(0.2f);
    EXPECT_EQ(m.pooledTweeners(), 20) << "recyclable tweens return their storage";
    // Sixty more tweens in batches of 20 fit in the pool because each batch ends before the next
    // begins.
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 20; ++i)
            tw::moveX(o, 1, 0.1f).setRecyclable();
        play(0.2f);
    }
    EXPECT_EQ(m.storageCount(), 24) << "no storage was made beyond the capacity";

    TweenHandle fresh = tw::moveX(o, 5, 1).setRecyclable();
    for (TweenHandle& h : old) {
        EXPECT_FALSE(h.isActive());
        h.kill(); // must not reach the tween now using the same storage
        // If this reached the fresh tween, it would hold it back far beyond the 1 s played below.
        h.setDelay(100);
    }
    EXPECT_TRUE(fresh.isActive());
    play(1.0f);
    EXPECT_NEAR(o.position().x, 5, 1e-4f);

    // Tweens that are not recyclable give their storage back to the heap.
    tw::moveX(o, 1, 0.1f);
    // The tween takes one pooled tweener and frees it when it ends, so the count falls from 24 to
    // 23.
    play(0.2f);
    EXPECT_EQ(m.storageCount(), 23);
}

// The tw functions take no engine argument, yet here they must act on the engine made last and not
// on the fixture's, which already has a manager. The first tween started adds the missing
// subsystem.
TEST_F(TweenLife, TheFacadeInstallsTheManagerWhenMissing) {
    testing_support::TestEngine bare;
    EXPECT_EQ(bare->subsystem<TweenManager>(), nullptr);
    float v = 0;
    tw::valueFloat(0, 1, 0.1f, [&](float x) { v = x; });
    EXPECT_NE(bare->subsystem<TweenManager>(), nullptr);
    bare.frames(10);
    EXPECT_EQ(v, 1);
}
