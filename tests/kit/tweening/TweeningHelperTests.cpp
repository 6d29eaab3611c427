/*
 * Drives the tweening helper's functions on plain objects and checks the state between start and
 * end as well as the final one. Each test installs the tween module, starts one or more helpers,
 * then steps frames of 1/60 s. Frame counts sit a little before or after a nominal end, so that
 * rounding in the summed frame times cannot decide a result. Together the tests cover counting,
 * showing and hiding, jumps, and stopping tweens part-way.
 */
#include "kit/tweening/TweeningHelper.hpp"
#include "platform/tween/TweenModule.hpp"
#include "platform/tween/Tweens.hpp"
#include "support/TestEngine.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

using namespace platform;
using testing_support::TestEngine;
using Vantor::Tweening::TweeningHelper;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// The smallest positive float in all three components: practically invisible, yet not zero. The
// tests compare with it exactly.
const Vec3 kNearZero{std::numeric_limits<float>::denorm_min()};

struct TweenEngine : TestEngine {
    TweenEngine() { installTweens(engine()); }
};

} // namespace

TEST(SpendResource, CountsTowardsTheRequirementByWhatCanBePaid) {
    struct Case {
        int required, collected, mine;
        int target;
        // Equals target / required, not the part still to be paid: with 10 required, 4 collected
        // and 3 in hand the target is 7, so the share is 0.7 and the tween lasts 1.4 s.
        float share; // of the spending speed
    };
    const float speed = 2.0f;
    for (const Case c : {Case{10, 4, 10, 10, 1.0f}, Case{10, 4, 3, 7, 0.7f}, Case{10, 4, 6, 10, 1.0f}}) {
        SCOPED_TRACE(testing::Message()
                     << "required " << c.required << " collected " << c.collected << " mine " << c.mine);
        TweenEngine t;
        std::vector<int> seen;
        TweenHandle tween;
        TweeningHelper::SpendResource(c.required, c.collected, c.mine, tween, speed, Ease::Linear,
                                      [&](int v) { seen.push_back(v); });
        ASSERT_TRUE(tween.isActive());
        EXPECT_FLOAT_EQ(tween.duration(), c.share * speed);
        // The cast can drop a frame through rounding; the margins of two frames on either side of
        // the end absorb that.
        const int frames = static_cast<int>(c.share * speed / kFrame);
        t.frames(frames - 2);
        EXPECT_TRUE(tween.isActive()) << "still counting shortly before the end";
        t.frames(4);
        EXPECT_FALSE(tween.isActive());
        // The starting amount is reported too: the case that goes from 4 to 7 expects 4, 5, 6, 7.
        std::vector<int> expected;
        for (int v = c.collected; v <= c.target; ++v)
            expected.push_back(v);
        EXPECT_EQ(seen, expected) << "every integer once, never past the requirement";
    }
}

TEST(SpendResource, NothingRequiredCompletesAtOnce) {
    TweenEngine t;
    std::vector<int> seen;
    TweenHandle tween;
    // With nothing to count the callback still runs during the call itself, and its last value is
    // 0 although 5 could be paid.
    TweeningHelper::SpendResource(0, 0, 5, tween, 1.0f, Ease::Linear, [&](int v) { seen.push_back(v); });
    EXPECT_FALSE(tween.isActive());
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), 0);
}

TEST(ShowAndHide, ShowSmoothlyShowsAtOnceAtNearZeroThenOvershootsAndSettles) {
    TweenEngine t;
    GameObject& o = t->createObject("Pop");
    o.setActive(false);
    const TweenHandle grow = TweeningHelper::ShowSmoothly(o.transform(), 0.5f);
    EXPECT_TRUE(o.activeSelf()) << "shown before it grows";
    // Checked before any frame has run, so the object cannot appear at full size for a moment.
    EXPECT_EQ(o.transform().localScale(), kNearZero);
    float peak = 0;
    // 30 frames are the whole 0.5 s; the peak is tracked because the overshoot is gone again by
    // the end.
    for (int i = 0; i < 30; ++i) {
        t.frames(1);
        peak = std::max(peak, o.transform().localScale().x);
    }
    EXPECT_GT(peak, 1.1f) << "out-back with overshoot 3 swings past full size";
    // One frame of slack lets the tween complete even if 30 summed frame times fall just short of
    // 0.5 s.
    t.frames(1);
    EXPECT_FALSE(grow.isActive());
    EXPECT_EQ(o.transform().localScale(), Vec3(1));
}

TEST(ShowAndHide, HideSmoothlyHidesOnlyWhenTheShrinkCompletes) {
    TweenEngine t;
    GameObject& o = t->createObject("Pop");
    TweeningHelper::HideSmoothly(o.transform(), 0.5f);
    // The 30th frame is the nominal end, so the object must still be active through the 29th.
    for (int i = 0; i < 29; ++i) {
        t.frames(1);
        ASSERT_TRUE(o.activeSelf()) << "frame " << i;
    }
    t.frames(2);
    EXPECT_FALSE(o.activeSelf());
    EXPECT_EQ(o.transform().localScale(), kNearZero);
}

TEST(ShowAndHide, DeactivateSlowlyAndDisappearCallbackEndAtNearZero) {
    TweenEngine t;
    GameObject& a = t->createObject("A");
    GameObject& b = t->createObject("B");
    int called = 0;
    TweeningHelper::DeactivateSlowly(a.transform(), 0.25f);
    TweeningHelper::DisappearCallback(b.transform(), 0.25f, [&] { ++called; });
    // 0.25 s is 15 frames; the 16th is slack for rounding.
    t.frames(16);
    EXPECT_FALSE(a.activeSelf());
    EXPECT_TRUE(b.activeSelf()) << "the callback variant leaves showing and hiding to its caller";
    EXPECT_EQ(called, 1);
    EXPECT_EQ(b.transform().localScale(), kNearZero);
}

TEST(Jumps, JumpToDisappearSlowlyJumpsForHalfTheTimeAndShrinksForTheOther) {
    TweenEngine t;
    GameObject& o = t->createObject("Coin");
    // The 2 s split into 60 frames of jump and 60 of shrink. The checks below fall at frames 30,
    // 61, 90, 117 and 121.
    TweeningHelper::JumpToDisappearSlowly(o.transform(), {4, 0, 0}, 1.0f, 1, 2.0f);
    t.frames(30);
    EXPECT_GT(o.transform().position().y, 0.5f) << "in the air half-way through the jump";
    // An untouched scale shows that the shrink waits for the landing instead of running alongside
    // the jump.
    EXPECT_EQ(o.transform().localScale(), Vec3(1));
    t.frames(31);
    EXPECT_NEAR(o.transform().position().x, 4.0f, 1e-4f);
    EXPECT_NEAR(o.transform().position().y, 0.0f, 1e-4f);
    t.frames(29);
    const float mid = o.transform().localScale().x;
    EXPECT_GT(mid, 0.0f);
    EXPECT_LT(mid, 1.0f);
    EXPECT_TRUE(o.activeSelf());
    t.frames(27);
    EXPECT_TRUE(o.activeSelf()) << "the shrink lasts the second half";
    t.frames(4);
    EXPECT_FALSE(o.activeSelf());
}

TEST(Jumps, JumpToANodeTakesItsPositionAtTheCall) {
    TweenEngine t;
    GameObject& o = t->createObject("Coin");
    GameObject& goal = t->createObject("Goal");
    goal.transform().setPosition({0, 0, 5});
    bool landed = false;
    TweeningHelper::Jump(o.transform(), goal.transform(), 2.0f, 2, 0.5f, [&] { landed = true; });
    // Moving the goal after the call must not bend the flight: the landing point stays (0, 0, 5).
    goal.transform().setPosition({10, 0, 0});
    t.frames(31);
    EXPECT_TRUE(landed);
    EXPECT_NEAR(glm::length(o.transform().position() - Vec3(0, 0, 5)), 0.0f, 1e-4f);
}

TEST(Jumps, SetParentAndJumpFliesIntoTheHolderAndHides) {
    TweenEngine t;
    GameObject& item = t->createObject("Item");
    item.transform().setPosition({3, 0, 0});
    GameObject& holder = t->createObject("Holder");
    holder.transform().setPosition({0, 2, 0});
    int jumped = 0;
    TweeningHelper::SetParentAndJump(item.transform(), holder.transform(), [&] { ++jumped; });
    // The parent changes during the call, before any frame runs. With the holder at (0, 2, 0),
    // keeping the world position means a local position of (3, -2, 0), which the jump then brings
    // to zero.
    EXPECT_EQ(item.transform().parent(), &holder.transform());
    EXPECT_EQ(item.transform().position(), Vec3(3, 0, 0)) << "world placement kept on re-parenting";
    t.frames(25);
    EXPECT_EQ(jumped, 1);
    EXPECT_FALSE(item.activeSelf());
    EXPECT_NEAR(glm::length(item.transform().localPosition()), 0.0f, 1e-4f);
}

TEST(Kill, StopsEveryTweenOnTheNodeWhereItStands) {
    TweenEngine t;
    GameObject& o = t->createObject("Mover");
    bool completed = false;
    TweeningHelper::Move(o.transform(), {6, 0, 0}, 1.0f, Ease::Linear).onComplete([&] { completed = true; });
    TweeningHelper::Scale(o.transform(), Vec3(2), 1.0f, Ease::Linear);
    t.frames(30);
    // Half of the 1 s has passed, so x is about 3 of 6. Both the move and the scale run on this
    // node, and one call has to stop both.
    TweeningHelper::Kill(o.transform());
    const Vec3 at = o.transform().position();
    const Vec3 scale = o.transform().localScale();
    t.frames(60);
    // A killed tween does not count as completed, so its callback stays silent and x does not snap
    // to 6.
    EXPECT_FALSE(completed);
    EXPECT_EQ(o.transform().position(), at);
    EXPECT_EQ(o.transform().localScale(), scale);
    EXPECT_NEAR(at.x, 3.0f, 0.1f);
}
