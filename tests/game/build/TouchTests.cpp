// Touch input: taps, swipes, the steering point, the UI test, and the persistent manager handing
// over from one level's copy to the next.

#include "BuildScene.hpp"

#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace build_test;

// Scripts fingers frame by frame and reads TouchManager after each step. Events are booked from
// s.frame() + 1, the next frame to run, so the number of frames advanced decides which phase of a
// touch is seen. The distance from the start point tells a tap from a drag, horizontal movement
// shifts the steering point, and a separate timed pulse reports a swipe. The last test covers the
// single instance passing from level to level.
TEST(Taps, NoFingerReadsFarApartAndATapInPlaceReadsZeroInItsEndFrame) {
    BuildScene s;
    EXPECT_NEAR(s.touch->getTouchDistance(), 2828.4271f, 1e-3f);
    EXPECT_NEAR(s.touch->getCurrentTouchDistance(), 2828.4271f, 1e-3f);
    EXPECT_FALSE(s.touch->swiped);

    const std::uint64_t down = s.frame() + 1;
    s.script().tap(down, {400, 700});
    s.frames(1); // began
    EXPECT_GT(s.touch->getTouchDistance(), 5);
    // Zero lasts for this one frame, so code that acts on taps has to read the distance in the
    // frame the finger lifts.
    s.frames(1); // ended
    EXPECT_EQ(s.touch->getTouchDistance(), 0);
    s.frames(1); // no finger: reset
    EXPECT_GT(s.touch->getTouchDistance(), 5);
}

TEST(Taps, OnlyTheFirstFingerCounts) {
    BuildScene s;
    s.script().press(s.frame() + 1, {400, 700}, 0);
    s.script().press(s.frame() + 2, {900, 300}, 1);
    s.script().move(s.frame() + 3, {910, 1300}, 1);
    s.script().release(s.frame() + 4, {910, 1300}, 1);
    s.script().release(s.frame() + 5, {401, 701}, 0);
    // By now the second finger has moved 1000 px and lifted, yet the start point still belongs to
    // the first, whose own end is 1 px off on each axis: sqrt(2).
    s.frames(4);
    EXPECT_EQ(s.touch->startTouchPos, (Vec2{400, 700}));
    s.frames(1);
    EXPECT_NEAR(s.touch->getTouchDistance(), std::sqrt(2.0f), 1e-4f);
}

TEST(Swipes, EveryTouchRaisesThePulseForTwoHundredMillisecondsOfRealTimeEvenWhilePaused) {
    BuildScene s;
    // With scaled time stopped, the pulse can only end if it is timed in real time.
    s.engine().time().timeScale = 0; // a tutorial pause
    s.script().tap(s.frame() + 1, {400, 700});
    s.frames(1);
    EXPECT_TRUE(s.touch->swiped) << "the first frame of a plain tap";
    s.frames(9); // 150 ms after the press
    EXPECT_TRUE(s.touch->swiped);
    s.frames(4); // 216 ms
    EXPECT_FALSE(s.touch->swiped);

    // Moving more than 50 px from the start raises it again in the middle of a touch.
    s.script().drag(s.frame() + 1, {400, 700}, {400, 1000}, 30);
    // The drag covers 10 px a frame. The pulse from the press ended after 200 ms, about 12 frames,
    // so a raised flag here must come from passing 50 px.
    s.frames(16); // past the first pulse, 150 px away
    EXPECT_TRUE(s.touch->swiped);
}

TEST(Steering, AFastDragIsClampedPerFrameAndTheSteeringPointStaysInItsBounds) {
    BuildScene s;
    s.touch->displacmentForce = 5; // the defaults
    s.touch->maxDisplacement = 0.2f;
    s.touch->maxPositionX = 2;
    // Each 100 px step is cut to 0.2, so nine steps give 1.8. A second drag would reach 3.6 and is
    // held at the bound of 2.
    s.script().drag(s.frame() + 1, {100, 900}, {1000, 900}, 9); // 100 px a frame
    s.frames(2);                                                // down, first move
    EXPECT_NEAR(s.steering->transform().localPosition().z, 0.2f, 1e-5f);
    s.frames(20);
    const float afterOne = s.steering->transform().localPosition().z;
    EXPECT_NEAR(afterOne, 1.8f, 1e-4f); // nine clamped steps

    s.script().drag(s.frame() + 1, {100, 900}, {1000, 900}, 9);
    s.frames(20);
    EXPECT_NEAR(s.steering->transform().localPosition().z, 2.0f, 1e-5f);

    // A vertical drag moves nothing; a pause stops drags too.
    s.script().drag(s.frame() + 1, {500, 100}, {500, 1800}, 9);
    s.frames(20);
    EXPECT_NEAR(s.steering->transform().localPosition().z, 2.0f, 1e-5f);
    s.engine().time().timeScale = 0;
    // Dragging left from the upper bound would lower the value at once, so an unchanged 2 shows
    // that the pause blocks the drag.
    s.script().drag(s.frame() + 1, {1000, 900}, {100, 900}, 9);
    s.frames(20);
    EXPECT_NEAR(s.steering->transform().localPosition().z, 2.0f, 1e-5f);
}

TEST(Steering, ResetReturnsToTheWorldSpotOfTheSceneStartEvenAfterTheParentMoved) {
    BuildScene s;
    const Vec3 home = s.touch->originalPos;
    // Moving the parent carries the steering point along, so restoring a stored local position
    // would miss the spot; originalPos is in world space.
    s.steering->transform().parent()->setPosition({4, 4, 4});
    s.touch->setReferenceToOriginalPos();
    EXPECT_LT(glm::distance(s.steering->transform().position(), home), 1e-5f);
}

TEST(UiTest, ATouchOverAnElementIsSeenAndATapThereDoesNotTurnTheBlock) {
    SceneOptions o;
    o.ui = true;
    BuildScene s(o);
    GameObject* restart = s.manager->restartButton.get();
    const platform::UiRect r = restart->getComponent<platform::RectTransform>()->screenRect();
    const Vec2 overRestart = (r.min + r.max) * 0.5f;

    s.build->InstantiateNewBlock();
    blockData* d = s.build->spawnedObject->getComponent<blockData>();
    // The finger stays in place, so away from the UI this touch would count as a tap and turn the
    // block.
    s.script().hold(s.frame() + 1, overRestart, 3);
    s.frames(2);
    EXPECT_TRUE(s.touch->touchOnUI());
    s.frames(4);
    EXPECT_FLOAT_EQ(d->currentStableRotationX, 0);
    EXPECT_FALSE(s.touch->touchOnUI());

    // The same block does turn for a tap off the button, which shows that the earlier zero came
    // from the UI test.
    s.script().tap(s.frame() + 1, {540, 1200});
    s.frames(3);
    EXPECT_FLOAT_EQ(d->currentStableRotationX, 90);
}

TEST(Persistence, TheFirstManagerSurvivesAndTakesOverTheNextLevelsSteeringPoint) {
    BuildScene s;
    GameObject& next = s.engine().createObject("Next Level Steering");
    next.transform().setPosition({1, 2, 3});
    GameObject& copyObject = s.engine().createObject("Touch Manager (next level)");
    // If the copy woke as soon as it was added, it would hand over its values before the steering
    // point and the bound were set.
    copyObject.setActive(false); // a scene load sets the fields before the copy wakes
    auto& copy = copyObject.addComponent<TouchManager>();
    copy.referencePoint = &next;
    copy.maxPositionX = 1.25f;
    copyObject.setActive(true);
    s.frames(1);
    EXPECT_EQ(TouchManager::instance.get(), s.touch);
    EXPECT_EQ(s.touch->referencePoint.get(), &next);
    // The home position is taken anew from the next level's steering point, so a later reset does
    // not go back to the old level's spot.
    EXPECT_EQ(s.touch->originalPos, (Vec3{1, 2, 3}));
    EXPECT_FLOAT_EQ(s.touch->maxPositionX, 1.25f);
    EXPECT_EQ(s.engine().find("Touch Manager (next level)"), nullptr) << "the copy removed itself";
}
