// What single tweens write over time: moves, loops, jumps, rotations, colours and values.

#include "TweenFixture.hpp"

#include "platform/render/Material.hpp"

#include <algorithm>
#include <limits>
#include <vector>

using namespace platform;
using tween_tests::TweenFixture;

namespace {

// Compares each axis on its own, so a failure shows which one is off. The tolerance is per axis,
// not a distance.
void expectVec(const Vec3& actual, const Vec3& expected, float tol = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

} // namespace

using TweenValues = TweenFixture;

// Halfway values are compared with a tolerance, but the end with exact equality: a finished tween
// must leave the target itself, with no rounding from the curve.
TEST_F(TweenValues, MoveFollowsItsCurveAndEndsExactlyOnTheTarget) {
    Transform& linear = object("Linear");
    Transform& eased = object("Default curve");
    int completed = 0;
    TweenHandle a = tw::move(linear, {10, 0, -4}, 1).setEase(Ease::Linear).onComplete([&] { ++completed; });
    tw::move(eased, {10, 0, 0}, 1);

    play(0.5f);
    expectVec(linear.position(), {5, 0, -2});
    // Out-quad at 0.5 is 1 - 0.5 * 0.5 = 0.75, and 0.75 of 10 is 7.5.
    expectVec(eased.position(), {7.5f, 0, 0}); // out-quad at half time
    EXPECT_TRUE(a.isPlaying());

    play(0.5f);
    EXPECT_EQ(linear.position(), Vec3(10, 0, -4));
    EXPECT_EQ(eased.position(), Vec3(10, 0, 0));
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(a.isActive()) << "auto-kill discards a completed tween";
    play(0.5f);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenValues, ATweenStartedDuringAFrameFirstMovesOnTheNextFrame) {
    // Starts its tween from inside a frame's update, once only. Without the flag each update would
    // start another tween from the current position.
    struct Starter : Component {
        bool done = false;
        void update() override {
            if (done) return;
            done = true;
            tw::localMoveX(transform(), 6, 0.1f).setEase(Ease::Linear);
        }
    };
    Transform& o = object();
    o.gameObject().addComponent<Starter>();
    t.frames(1);
    EXPECT_EQ(o.localPosition().x, 0) << "the frame that started it does not move it";
    // 3 of the tween's 6 frames, so half of the way to 6.
    t.frames(3); // 0.05 s played
    EXPECT_NEAR(o.localPosition().x, 3, 1e-4f);
}

TEST_F(TweenValues, RelativeEndValuesAndSingleAxisMoves) {
    Transform& parent = object("Parent");
    parent.setPosition({100, 0, 0});
    Transform& o = t->createObject("Child", &parent).transform();
    o.setLocalPosition({1, 1, 1});
    // Relative end values are added to the start: (1, 1, 1) + (1, 2, 3) = (2, 3, 4). The parent
    // moves at the same time, which must not affect the child's local position.
    tw::localMove(o, {1, 2, 3}, 0.5f).setRelative();
    tw::moveZ(parent, 7, 0.5f);
    // A single-axis tween may write only its own axis. Otherwise these two would undo each other's
    // work, or disturb the x of 100.
    tw::localMoveY(parent, 5, 0.5f); // another axis of the same transform, at the same time
    play(0.5f);
    expectVec(o.localPosition(), {2, 3, 4});
    expectVec(parent.position(), {100, 5, 7});
}

// Cycles last 1 s, so the whole part of the time is the number of cycles done and the fraction is
// the place in the current one. At 1.25 s Restart gives 0.25 and Yoyo, on its way back, 1 - 0.25 =
// 0.75. Incremental adds 1 per finished cycle: 1.5 at 1.5 s.
TEST_F(TweenValues, LoopTypes) {
    struct Case {
        LoopType type;
        int loops;
        // Seconds played before the check. Times beyond the last cycle test the resting value,
        // such as 0 after an even number of yoyo cycles.
        float at;
        float expected;
    };
    // A linear value from 0 to 1 over 1 s.
    const Case cases[] = {
        {LoopType::Restart, 3, 1.25f, 0.25f},   {LoopType::Restart, 3, 3.5f, 1.0f},
        {LoopType::Yoyo, 3, 1.25f, 0.75f},      {LoopType::Yoyo, 3, 2.25f, 0.25f},
        {LoopType::Yoyo, 3, 3.5f, 1.0f},        {LoopType::Yoyo, 2, 2.5f, 0.0f},
        {LoopType::Incremental, 3, 1.5f, 1.5f}, {LoopType::Incremental, 3, 3.5f, 3.0f},
        {LoopType::Yoyo, -1, 10.5f, 0.5f},      {LoopType::Incremental, -1, 10.5f, 10.5f},
    };
    for (const Case& c : cases) {
        float value = -1;
        TweenHandle h = tw::valueFloat(0, 1, 1, [&](float v) { value = v; })
                            .setEase(Ease::Linear)
                            .setLoops(c.loops, c.type);
        play(c.at);
        EXPECT_NEAR(value, c.expected, 1e-3f)
            << "loop type " << static_cast<int>(c.type) << " x" << c.loops << " at " << c.at;
        // A loop count of -1 never ends by itself, and the others are discarded once their cycles
        // are over.
        EXPECT_EQ(h.isActive(), c.loops < 0 || c.at < static_cast<float>(c.loops));
        // Needed for the endless cases, which would go on writing to value after this pass of the
        // loop has ended.
        h.kill();
    }
}

// Each cycle starts from the angle the last one reached. After 0.5, 1.5 and 2.5 s the prop has
// turned 90, 270 and 450 degrees, and the last reads as 90.
TEST_F(TweenValues, IncrementalRelativeSpinKeepsTurning) {
    // A prop that spins half a turn per cycle, forever.
    Transform& o = object();
    tw::localRotate(o, {0, 180, 0}, 1)
        .setRelative()
        .setEase(Ease::Linear)
        .setLoops(-1, LoopType::Incremental);
    play(0.5f);
    EXPECT_NEAR(o.localEulerAngles().y, 90, 1e-2f);
    play(1.0f);
    EXPECT_NEAR(o.localEulerAngles().y, 270, 1e-2f);
    play(1.0f);
    EXPECT_NEAR(o.localEulerAngles().y, 90, 1e-2f);
}

// The default mode takes the short way round, FastBeyond360 turns through the full angle given,
// and LocalAxisAdd adds a turn about the object's own axes.
TEST_F(TweenValues, RotationModes) {
    Transform& fast = object("Fast");
    fast.setEulerAngles({0, 350, 0});
    tw::rotate(fast, {0, 10, 0}, 1).setEase(Ease::Linear);
    Transform& beyond = object("Beyond");
    tw::rotate(beyond, {0, 720, 0}, 1, RotateMode::FastBeyond360).setEase(Ease::Linear);
    Transform& add = object("Local add");
    add.setLocalEulerAngles({0, 90, 0});
    tw::localRotate(add, {90, 0, 0}, 1, RotateMode::LocalAxisAdd).setEase(Ease::Linear);

    play(0.25f);
    // The short way is 20 degrees, so a quarter of the time covers 5.
    EXPECT_NEAR(fast.eulerAngles().y, 355, 1e-2f) << "the shortest way from 350 to 10 crosses 0";
    EXPECT_NEAR(beyond.eulerAngles().y, 180, 1e-2f) << "0 to 720 turns twice";
    play(0.75f);
    EXPECT_NEAR(fast.eulerAngles().y, 10, 1e-2f);
    // Two full turns end on the identity. Comparing rotations avoids Euler angles that may read as
    // either 0 or 360.
    EXPECT_NEAR(math::angle(beyond.rotation(), math::identity()), 0, 0.05f);
    // Pitching about its own x after facing +x leaves it looking straight down.
    expectVec(add.forward(), {0, -1, 0}, 1e-3f);
}

// Each jump adds a parabola, 4 * height * t * (1 - t), to the straight path. For height 2 at a
// quarter of the way that is 4 * 2 * 0.25 * 0.75 = 1.5. Two jumps split the time in half, so a
// quarter is the top of the first.
TEST_F(TweenValues, JumpArcPeaksHalfWayAndLandsOnTheEnd) {
    Transform& one = object("One jump");
    Transform& two = object("Two jumps");
    tw::jump(one, {4, 0, 2}, 2, 1, 1).setEase(Ease::Linear);
    tw::jump(two, {4, 0, 0}, 1.5f, 2, 1).setEase(Ease::Linear);
    play(0.25f);
    expectVec(one.position(), {1, 1.5f, 0.5f}); // three quarters of the height at a quarter
    expectVec(two.position(), {1, 1.5f, 0});    // first of two jumps at its top
    play(0.25f);
    expectVec(one.position(), {2, 2, 1});
    expectVec(two.position(), {2, 0, 0}); // between the two jumps
    play(0.5f);
    EXPECT_EQ(one.position(), Vec3(4, 0, 2));
    EXPECT_EQ(two.position(), Vec3(4, 0, 0));
}

// The arc is added to the local y, not the world's. Half way the item is at local (0, 1, 1), and
// the turned parent maps that y of 1 to -1 along world x: 10 - 1 = 9.
TEST_F(TweenValues, LocalJumpRisesInParentSpace) {
    Transform& parent = object("Holder");
    parent.setPosition({10, 0, 0});
    parent.setEulerAngles({0, 0, 90}); // the parent's y points along world -x
    Transform& item = t->createObject("Item", &parent).transform();
    item.setLocalPosition({0, 0, 2});
    tw::localJump(item, {0, 0, 0}, 1, 1, 0.4f).setEase(Ease::Linear);
    play(0.2f);
    expectVec(item.localPosition(), {0, 1, 1});
    expectVec(item.position(), {9, 0, 1});
    play(0.2f);
    EXPECT_EQ(item.localPosition(), Vec3(0, 0, 0));
}

// The callback must see every integer between the ends, both ends included, even when one frame
// passes many. From 0 to 100 with 0.25 s frames there are only four steps, so each has to report
// about 25 values or more.
TEST_F(TweenValues, IntegerTweenReportsEveryIntegerOnceInOrder) {
    struct Case {
        int from, to;
        float duration;
        float frame; // length of one frame: long frames skip many integers
    };
    const Case cases[] = {
        {0, 10, 0.1f, 1 / 60.0f}, {10, 4, 0.5f, 1 / 60.0f}, {0, 100, 1.0f, 0.25f}, {5, 5, 0.2f, 0.05f}};
    for (const Case& c : cases) {
        t.runner().setStepLength(c.frame);
        std::vector<int> seen;
        tw::valueInt(c.from, c.to, c.duration, [&](int v) { seen.push_back(v); });
        // Two extra frames make up for the division being cut to a whole number and let the tween
        // finish before seen goes out of scope.
        t.frames(static_cast<int>(c.duration / c.frame) + 2);
        std::vector<int> expected;
        // The test for the end comes before the step, so from 5 to 5 yields a single 5.
        for (int v = c.from;; v += c.to > c.from ? 1 : -1) {
            expected.push_back(v);
            if (v == c.to) break;
        }
        EXPECT_EQ(seen, expected) << c.from << " to " << c.to;
    }
}

// With overshoot 4 the curve rises to about 1.38, so the value climbs past 10 to beyond 13 and
// comes back. Integers are reported in both directions, and neighbours in the list must differ by
// exactly one.
TEST_F(TweenValues, IntegerTweenOvershootingStillStepsByOne) {
    std::vector<int> seen;
    tw::valueInt(0, 10, 1, [&](int v) { seen.push_back(v); }).setEase(Ease::OutBack, 4);
    play(1.1f);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), 0);
    EXPECT_EQ(seen.back(), 10);
    EXPECT_GT(*std::max_element(seen.begin(), seen.end()), 10);
    for (std::size_t i = 1; i < seen.size(); ++i)
        EXPECT_EQ(std::abs(seen[i] - seen[i - 1]), 1) << "at " << i;
}

TEST_F(TweenValues, ColourPropertyFlashesWithYoyoLoops) {
    // A blink: emission to white and back twice, 0.1 s a stroke.
    Material m;
    m.setColor("_EmissionColor", Color::black());
    bool done = false;
    tw::color(m, "_EmissionColor", Color::white(), 0.1f)
        .setLoops(4, LoopType::Yoyo)
        .setEase(Ease::InOutFlash)
        .onComplete([&] { done = true; });
    // One value per 3 frames, or 0.05 s, which is half a stroke. Four strokes of 0.1 s make eight
    // checks, and the even number of loops ends on black again.
    const float expected[] = {0.5f, 1, 0.5f, 0, 0.5f, 1, 0.5f, 0};
    for (float e : expected) {
        t.frames(3);
        EXPECT_NEAR(m.color("_EmissionColor").r, e, 1e-3f);
        // Black and white share an alpha of 1, so blending between them must leave it alone.
        EXPECT_EQ(m.color("_EmissionColor").a, 1);
    }
    EXPECT_TRUE(done);
    EXPECT_EQ(m.color("_EmissionColor"), Color::black());
}

// The start value is read when the delay ends, not when the tween is made. It therefore runs from
// 4 to 10 and stands at 7 after half of its second.
TEST_F(TweenValues, StartDelayTakesStartValuesWhenItEnds) {
    Transform& o = object();
    TweenHandle h = tw::moveX(o, 10, 1).setDelay(0.5f).setEase(Ease::Linear);
    play(0.25f);
    o.setPosition({4, 0, 0}); // moved by something else while the tween waits
    play(0.25f);
    EXPECT_NEAR(o.position().x, 4, 1e-4f);
    EXPECT_TRUE(h.isPlaying());
    play(0.5f);
    EXPECT_NEAR(o.position().x, 7, 1e-4f);
    // The delay is not counted: 1 s has been played, but only 0.5 s of the move.
    EXPECT_NEAR(h.elapsed(), 0.5f, 1e-4f);
}

TEST_F(TweenValues, ScaleToNearZeroAndBack) {
    Transform& o = object();
    // For floats, min() is the smallest positive normal value, not the most negative one. The
    // scale is thus practically nothing but still not zero.
    const float tiny = std::numeric_limits<float>::min();
    tw::scale(o, tiny, 0.2f).onComplete([&] { tw::scale(o, Vec3(1), 0.2f).setEase(Ease::OutBack, 3); });
    play(0.2f);
    EXPECT_EQ(o.localScale(), Vec3(tiny));
    // Half of the 0.2 s return: out-back with overshoot 3 stands at about 1.25 there.
    play(0.1f);
    EXPECT_GT(o.localScale().x, 1.0f) << "the show curve overshoots";
    play(0.2f);
    EXPECT_EQ(o.localScale(), Vec3(1));
}
