// The block bar, dragged with the mouse and with a finger: the icon follows only while held, a
// release over the scene spawns the slot's block on the platform (at the platform's x whatever the
// camera's angle) and removes the slot, a release over a control spawns nothing, keeps the button
// pressed and puts the icon back in its place, click-through elements let the drop through, a
// second button takes the pressed state over, and the last drop shows the start control once its
// block has landed.

#include "BuildScene.hpp"

#include "game/build/UIBlock.hpp"
#include "game/build/UIBlockButton.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"

#include <gtest/gtest.h>

using namespace build_test;

namespace {

constexpr int kMouse = platform::ScriptedInput::kMouse;

struct Bar {
    explicit Bar(SceneOptions o = withUi()) : s(o) {}
    static SceneOptions withUi() {
        SceneOptions o;
        o.ui = true;
        return o;
    }
    GameObject& slot(int i) {
        return s.ui->transform().find("Block Bar/Slot " + std::to_string(i))->gameObject();
    }
    UIBlockButton& button(int i) {
        return *slot(i).transform().find("Button")->gameObject().getComponent<UIBlockButton>();
    }
    GameObject& icon(int i) { return *button(i).UIBlock; }
    Vec2 centreOf(GameObject& o) {
        const platform::UiRect r = o.getComponent<platform::RectTransform>()->screenRect();
        return (r.min + r.max) * 0.5f;
    }
    Vec2 iconAt(int i) {
        const Vec3 p = icon(i).transform().position();
        return {p.x, p.y};
    }
    /// Blocks that are children of the platform.
    std::vector<GameObject*> dropped() {
        std::vector<GameObject*> out;
        for (platform::Transform* c : s.platform->transform().children())
            if (c->gameObject().getComponent<blockData>()) out.push_back(&c->gameObject());
        return out;
    }
    BuildScene s;
};

struct Pointer {
    const char* name;
    int finger;
};

class Drag : public ::testing::TestWithParam<Pointer> {};

} // namespace

TEST_P(Drag, TheIconFollowsWhileHeldAndAReleaseOverTheSceneSpawnsOnThePlatform) {
    Bar bar;
    const int finger = GetParam().finger;
    const Vec2 home = bar.centreOf(bar.icon(0));
    const Vec2 press = bar.centreOf(bar.button(0).gameObject());
    std::uint64_t f = bar.s.frame() + 1;
    bar.s.script().press(f, press, finger);
    bar.s.script().move(f + 2, {500, 1000}, finger);
    bar.s.script().move(f + 4, {600, 1100}, finger);
    bar.s.frames(1);
    EXPECT_TRUE(bar.button(0).buttonPressed);
    bar.s.frames(2);
    EXPECT_LT(glm::distance(bar.iconAt(0), Vec2{500, 1000}), 30) << "the icon is under the finger";
    bar.s.frames(2);
    EXPECT_LT(glm::distance(bar.iconAt(0), Vec2{600, 1100}), 30);
    EXPECT_GT(glm::distance(bar.iconAt(0), home), 200);
    EXPECT_TRUE(bar.dropped().empty()) << "nothing spawns while the finger is down";

    bar.s.script().release(bar.s.frame() + 1, {600, 1100}, finger);
    bar.s.frames(1);
    const auto blocks = bar.dropped();
    ASSERT_EQ(blocks.size(), 1u);
    GameObject* b = blocks.front();
    EXPECT_EQ(b->getComponent<blockData>()->type, blockData::LONGBLOCK);
    EXPECT_FLOAT_EQ(b->transform().position().x, bar.s.platform->transform().position().x);
    EXPECT_LT(glm::distance(bar.s.screenOf(b->transform().position()), Vec2{600, 1100}), 30);
    EXPECT_FALSE(bar.s.manager->choosenBlockObject);
    EXPECT_EQ(bar.s.manager->UIBlocks.size(), 4u);
    EXPECT_FALSE(bar.s.build->spawnedObject) << "a bar block is not the requested block";
    bar.s.frames(1);
    EXPECT_EQ(bar.s.ui->transform().find("Block Bar/Slot 0"), nullptr) << "the slot is gone";

    // It comes down and joins the tower like a requested block.
    ASSERT_TRUE(bar.s.untilLanded(b));
    EXPECT_TRUE(BuildManager::contains(bar.s.build->onSceneBlocks, b));
    EXPECT_TRUE(BuildManager::contains(bar.s.build->holdingBlocks, b));
}

TEST_P(Drag, AReleaseOverAControlSpawnsNothingKeepsThePressAndSendsTheIconHome) {
    Bar bar;
    const int finger = GetParam().finger;
    const Vec2 restart = bar.centreOf(*bar.s.manager->restartButton);
    const Vec2 press = bar.centreOf(bar.button(2).gameObject());
    const Vec2 home = bar.iconAt(2);
    std::uint64_t f = bar.s.frame() + 1;
    bar.s.script().press(f, press, finger);
    bar.s.script().move(f + 2, {500, 1000}, finger);
    bar.s.script().move(f + 4, restart, finger);
    bar.s.script().release(f + 5, restart, finger);
    bar.s.frames(8);
    EXPECT_TRUE(bar.dropped().empty());
    EXPECT_TRUE(bar.button(2).buttonPressed);
    EXPECT_LT(glm::distance(bar.iconAt(2), home), 1) << "back in its place in the bar, not at the origin";
    EXPECT_EQ(bar.s.manager->UIBlocks.size(), 5u);

    // The drag resumes with the next touch and ends with its release over the scene.
    f = bar.s.frame() + 1;
    bar.s.script().press(f, {400, 1000}, finger);
    bar.s.script().move(f + 2, {450, 1050}, finger);
    bar.s.script().release(f + 3, {450, 1050}, finger);
    bar.s.frames(2);
    EXPECT_LT(glm::distance(bar.iconAt(2), Vec2{400, 1000}), 30);
    bar.s.frames(3);
    ASSERT_EQ(bar.dropped().size(), 1u);
    EXPECT_EQ(bar.dropped().front()->getComponent<blockData>()->type, blockData::OBLOCK);
}

INSTANTIATE_TEST_SUITE_P(Pointers, Drag, ::testing::Values(Pointer{"Mouse", kMouse}, Pointer{"Finger", 0}),
                         [](const auto& info) { return info.param.name; });

TEST(BarMouse, WithTheButtonUpTheIconStaysPutAsThePointerHovers) {
    Bar bar;
    const Vec2 press = bar.centreOf(bar.button(1).gameObject());
    std::uint64_t f = bar.s.frame() + 1;
    bar.s.script().press(f, press);
    bar.s.script().release(f + 1, press); // over the bar itself: refused
    bar.s.frames(3);
    ASSERT_TRUE(bar.button(1).buttonPressed);
    const Vec2 before = bar.iconAt(1);
    bar.s.script().move(bar.s.frame() + 1, {500, 1000});
    bar.s.script().move(bar.s.frame() + 2, {700, 900});
    bar.s.frames(3);
    EXPECT_EQ(bar.iconAt(1), before);
    EXPECT_TRUE(bar.dropped().empty());
}

TEST(BarDrop, AClickThroughElementLetsTheDropThrough) {
    Bar bar;
    const Vec2 press = bar.centreOf(bar.button(0).gameObject());
    const Vec2 onBackground{30, 130}; // the bar's background, beside the first slot
    std::uint64_t f = bar.s.frame() + 1;
    bar.s.script().press(f, press, 0);
    bar.s.script().move(f + 2, onBackground, 0);
    bar.s.script().release(f + 3, onBackground, 0);
    bar.s.frames(4); // the release frame
    EXPECT_EQ(bar.dropped().size(), 1u);
    EXPECT_EQ(bar.s.manager->UIBlocks.size(), 4u);
}

TEST(BarDrop, ASecondButtonTakesThePressedStateOver) {
    Bar bar;
    std::uint64_t f = bar.s.frame() + 1;
    const Vec2 first = bar.centreOf(bar.button(0).gameObject());
    const Vec2 second = bar.centreOf(bar.button(3).gameObject());
    bar.s.script().tap(f, first, 0);
    bar.s.frames(3);
    ASSERT_TRUE(bar.button(0).buttonPressed);
    bar.s.script().press(bar.s.frame() + 1, second, 0);
    bar.s.frames(2);
    EXPECT_FALSE(bar.button(0).buttonPressed);
    EXPECT_TRUE(bar.button(3).buttonPressed);
    EXPECT_EQ(bar.s.manager->choosenBlockObject.get(), &bar.icon(3));
    EXPECT_EQ(bar.s.manager->UIBlocks.size(), 5u) << "the first keeps its slot";
    // Only the pressed slot is lit.
    const auto tint = [&](int i) { return bar.button(i).getComponent<platform::Image>()->color; };
    EXPECT_EQ(tint(0), tint(1));
    EXPECT_NE(tint(3), tint(0));
}

TEST(BarDrop, TheLastDropShowsTheStartControlAsSoonAsItsBlockHasLanded) {
    Bar bar;
    for (int i = 1; i < 5; ++i)
        bar.s.engine().destroy(bar.slot(i));
    bar.s.manager->UIBlocks = {&bar.slot(0)};
    bar.s.frames(1);
    ASSERT_FALSE(bar.s.manager->startButton->activeSelf());
    const Vec2 press = bar.centreOf(bar.button(0).gameObject());
    std::uint64_t f = bar.s.frame() + 1;
    bar.s.script().press(f, press);
    bar.s.script().move(f + 1, {540, 1100});
    bar.s.script().release(f + 2, {540, 1100});
    bar.s.frames(2);
    EXPECT_FALSE(bar.s.manager->startButton->activeSelf());
    bar.s.frames(1); // the release frame
    EXPECT_TRUE(bar.dropped().size() == 1u);
    EXPECT_TRUE(bar.s.manager->UIBlocks.empty());
    EXPECT_FALSE(bar.s.manager->startButton->activeSelf()) << "its block still falls";
    EXPECT_FALSE(bar.s.manager->block_limit->activeSelf()) << "the caption of an empty bar";
    EXPECT_FALSE(bar.s.manager->UIBlocksBackground->activeSelf());
    ASSERT_TRUE(bar.s.untilLanded(bar.dropped().front()));
    bar.s.frames(1);
    EXPECT_TRUE(bar.s.manager->startButton->activeSelf());
}

TEST(BarDrop, TheDropLandsOnThePlatformsXWhateverTheCameraAngle) {
    SceneOptions o = Bar::withUi();
    o.cameraAt = {-2.2f, 3.6f, 1.8f};
    o.cameraAngles = {32, 118, 6};
    Bar bar(o);
    const Vec2 press = bar.centreOf(bar.button(4).gameObject());
    const Vec2 target = bar.s.screenOf(bar.s.platform->transform().position() + Vec3{0, 1, 0});
    std::uint64_t f = bar.s.frame() + 1;
    bar.s.script().press(f, press, 0);
    bar.s.script().move(f + 2, target, 0);
    bar.s.script().release(f + 3, target, 0);
    bar.s.frames(5);
    const auto blocks = bar.dropped();
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_NEAR(blocks.front()->transform().position().x, bar.s.platform->transform().position().x, 1e-5f);
    EXPECT_EQ(blocks.front()->transform().parent(), &bar.s.platform->transform());
}

TEST(RunnerUi, TheStartOfTheRunHidesTheBuildControlsAndTheEndShowsTheResults) {
    Bar bar;
    GameObject& panel = bar.s.engine().createObject("Results");
    panel.setActive(false);
    bar.s.manager->endLevelPanel = &panel;
    bar.s.manager->openRunnerUI();
    for (const auto* ref :
         {&bar.s.manager->UIBlocksBackground, &bar.s.manager->block_limit, &bar.s.manager->startButton,
          &bar.s.manager->restartButton, &bar.s.manager->shopButton, &bar.s.manager->newBlockButton,
          &bar.s.manager->UIBlockBar, &bar.s.manager->coinStatus}) {
        ASSERT_TRUE(*ref);
        EXPECT_FALSE((*ref)->activeSelf()) << (*ref)->name();
    }
    bar.s.manager->openEndLevelPanel();
    EXPECT_TRUE(panel.activeSelf());
}

// Start pressed while the last dropped block is still falling: the block must not be lost (the
// run's stage refuses landings, so it would sink through the tray to the floor). The start control
// waits until the block has landed, and the block then rides in the tower through the run.
TEST(BarDrop, TheStartControlWaitsForTheLastDroppedBlockToLandAndTheBlockIsKept) {
    Bar bar;
    for (int i = 1; i < 5; ++i)
        bar.s.engine().destroy(bar.slot(i));
    bar.s.manager->UIBlocks = {&bar.slot(0)};
    bar.s.frames(1);
    const Vec2 press = bar.centreOf(bar.button(0).gameObject());
    std::uint64_t f = bar.s.frame() + 1;
    bar.s.script().press(f, press);
    bar.s.script().move(f + 1, {540, 1750});
    bar.s.script().release(f + 2, {540, 1750});
    bar.s.frames(3);
    ASSERT_EQ(bar.dropped().size(), 1u);
    GameObject* block = bar.dropped().front();
    const platform::Ref<GameObject> kept = block;
    ASSERT_FALSE(block->getComponent<BlockChecker>()->locked);

    // The player keeps pressing Start from the drop on; it acts once the control shows.
    bool started = false;
    for (int i = 0; i < 600 && !started; ++i) {
        if (bar.s.manager->startButton->activeSelf()) {
            EXPECT_TRUE(block->getComponent<BlockChecker>()->locked) << "Start showed while the block fell";
            bar.s.level->startRunningLevel();
            started = true;
        }
        bar.s.frames(1);
    }
    ASSERT_TRUE(started);
    bar.s.frames(400);
    ASSERT_EQ(bar.s.level->currentLevel, levelManager::LevelType::RUNNING);
    ASSERT_TRUE(kept) << "the block was lost";
    EXPECT_TRUE(BuildManager::contains(bar.s.build->onSceneBlocks, block));
    EXPECT_GT(block->transform().position().y, bar.s.platform->transform().position().y);
}
