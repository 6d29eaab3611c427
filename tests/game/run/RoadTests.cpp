// The level generator's order count and road bar, the house rows and decorations of the scenery,
// and the finish line.

#include "RunScene.hpp"

#include "game/build/UIBlock.hpp"
#include "game/meta/EndLevelManager.hpp"
#include "game/run/Customer.hpp"
#include "game/run/EnviromentGenerator.hpp"
#include "game/run/FinishLine.hpp"
#include "game/run/levelGenerator.hpp"
#include "platform/core/SceneLoader.hpp"
#include "platform/ui/RectTransform.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace run_test;

namespace {

// Borrowed pointers into one scene. The generator puts its road icons under `icons`, so the tests
// count that object's children.
struct Road {
    levelGenerator* generator = nullptr;
    GameObject* icons = nullptr;
    GameObject* finish = nullptr;
};

/// A road bar from local x -300 to 300 at height 12, a finish line at x = `finishX`, the courier
/// at x = `courierX`.
Road road(RunScene& s, float courierX, float finishX) {
    Road r;
    s.courier->transform().setPosition(Vec3(courierX, 0, 0));
    r.finish = &s.engine().createObject("Finish");
    r.finish->transform().setPosition(Vec3(finishX, 0, 0));
    s.level->player = s.courier;
    s.level->finishLine = r.finish;
    GameObject& o = s.engine().createObject("Generator");
    o.setActive(false);
    r.generator = &o.addComponent<levelGenerator>();
    for (int i = 0; i < 5; ++i) {
        r.generator->customerBlocksPrefabs.emplace_back(
            s.templateAt("game/templates/run/marker_" + std::to_string(i) + ".json"));
        r.generator->UIBlocks.emplace_back(
            s.templateAt("game/templates/run/road_icon_" + std::to_string(i) + ".json"));
    }
    GameObject& start = s.engine().createObject("Start", &o.transform());
    GameObject& end = s.engine().createObject("End", &o.transform());
    r.icons = &s.engine().createObject("Icons", &o.transform());
    r.generator->UIStartPos = &start.addComponent<platform::RectTransform>();
    r.generator->UIEndPos = &end.addComponent<platform::RectTransform>();
    r.generator->UIRoad = r.icons;
    o.setActive(true);
    // The bar's ends are placed after activation but before any frame. That is early enough,
    // because the generator waits before it lays out the icons.
    start.transform().setLocalPosition(Vec3(-300, 12, 0));
    end.transform().setLocalPosition(Vec3(300, 12, 0));
    return r;
}

// Call this after road() and before the next frame: the object is active from the start, and
// `cargoTypeInt` has to be set before the customer picks its order at scene start.
Customer& customerAt(RunScene& s, float x, blockData::BlockType kind) {
    GameObject& c = s.engine().createObject("Customer");
    c.transform().setPosition(Vec3(x, 0, 4));
    auto& customer = c.addComponent<Customer>();
    customer.cargoTypeInt = kind;
    return customer;
}

} // namespace

// An icon's expected place is -300 + 600 * (x - courier) / (finish - courier). With the courier at
// 0 and the finish at 100, x = 50 gives 0 and x = -15 gives -390, so the fraction is not clamped.
// The closest two icons are 90 apart, more than the 76 to which crowded icons are spread, so none
// is shifted.
TEST(RoadBar, IconsStandAlongTheBarWhereTheirCustomersStandBetweenCourierAndFinish) {
    RunScene s;
    Road r = road(s, 0, 100);
    const struct {
        float x;
        blockData::BlockType kind;
        float barX;
    } cases[] = {
        {0, blockData::LBLOCK, -300},   // level with the courier: the bar's start
        {100, blockData::LBLOCK, 300},  // level with the finish: the far end
        {50, blockData::OBLOCK, 0},     // half way
        {-15, blockData::ZBLOCK, -390}, // behind the courier: before the start
    };
    for (const auto& c : cases)
        customerAt(s, c.x, c.kind);
    s.frames(1);
    EXPECT_EQ(r.icons->transform().children().size(), 0u) << "the bar waits 0.1 s";
    s.frames(8);
    ASSERT_EQ(r.icons->transform().children().size(), 4u);
    // Icons are matched to cases by index, which relies on their being created in the order of the
    // customers.
    for (std::size_t i = 0; i < 4; ++i) {
        GameObject& icon = r.icons->transform().children()[i]->gameObject();
        EXPECT_NEAR(icon.transform().localPosition().x, cases[i].barX, 1e-3f) << i;
        EXPECT_FLOAT_EQ(icon.transform().localPosition().y, 12);
        EXPECT_EQ(icon.getComponent<UIBlock>()->type, cases[i].kind);
    }
    const auto& counts = r.generator->blockInLevelCounter;
    EXPECT_EQ(counts.size(), 3u) << "kinds nobody wants are absent";
    EXPECT_EQ(*counts.find(blockData::LBLOCK), 2);
    EXPECT_EQ(*counts.find(blockData::OBLOCK), 1);
    EXPECT_EQ(*counts.find(blockData::ZBLOCK), 1);
}

// Courier and finish are both at 40, so the road length is 0 and a fraction such as (20 - 40) / 0
// has no finite value. Both icons fall back to -300, and spreading then moves the second by 76.
TEST(RoadBar, ACourierStartingOnTheFinishLinePutsEveryIconAtTheStartInsteadOfNowhere) {
    RunScene s;
    Road r = road(s, 40, 40);
    customerAt(s, 20, blockData::TBLOCK);
    customerAt(s, 60, blockData::TBLOCK);
    s.frames(9);
    ASSERT_EQ(r.icons->transform().children().size(), 2u);
    const auto& icons = r.icons->transform().children();
    EXPECT_FLOAT_EQ(icons[0]->localPosition().x, -300);
    EXPECT_FLOAT_EQ(icons[1]->localPosition().x, -300 + 76) << "the second one beside the first";
}

// An icon closer than the width to the one before it on the road moves to that one's final place
// plus the width. In the second case 10 becomes 70, and 20 is then measured from 70 and becomes
// 140. Results come back in input order: in {300, 0, 30, 500} the road order is 0, 30, 300, 500,
// and only 30 moves.
TEST(RoadBar, IconsCloserThanTheirWidthArePushedAlongInRoadOrderAndOthersStay) {
    const struct {
        std::vector<float> along, placed;
    } cases[] = {
        {{0, 100, 200}, {0, 100, 200}},
        {{0, 10, 20}, {0, 70, 140}},
        {{300, 0, 30, 500}, {300, 0, 70, 500}},
        {{50, 40}, {110, 40}}, // the one further along the road keeps its order
        {{}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(levelGenerator::spreadIcons(c.along, 70), c.placed);
}

TEST(Scenery, HouseRowsLieEdgeToEdgeUpToTheSameEndAndDecorationsComeInPairs) {
    RunScene s;
    GameObject& o = s.engine().createObject("Scenery");
    o.setActive(false);
    auto& g = o.addComponent<EnviromentGenerator>();
    for (int i = 1; i <= 5; ++i)
        g.houses.emplace_back(s.templateAt("game/templates/run/house_" + std::to_string(i) + ".json"));
    g.enviromentObjects.emplace_back(s.templateAt("game/templates/run/deco_lamp.json"));
    GameObject& left = s.engine().createObject("Left");
    left.transform().setPosition(Vec3(-10, 0, 9));
    GameObject& right = s.engine().createObject("Right");
    right.transform().setPosition(Vec3(-10, 0, -9));
    g.leftStartTransform = &left;
    g.rightStartTransform = &right;
    // Given here as a length from the start at x = -10, so 100 turns into the position 90 once the
    // generator has run.
    g.endPosX = 100;
    g.envObjectDistance = 50;
    g.variance = 20;
    o.setActive(true);
    s.frames(1);
    EXPECT_FLOAT_EQ(g.endPosX, 90) << "the row length becomes the absolute end";

    std::vector<GameObject*> leftRow, rightRow, decorations;
    for (platform::Transform* c : o.transform().children()) {
        GameObject& child = c->gameObject();
        // Houses are told from decorations by their name prefix, and the two rows by the sign of
        // z, since they start at 9 and -9. A house template whose name began differently would be
        // counted as a decoration.
        if (child.name().rfind("House", 0) != 0) {
            decorations.push_back(&child);
        } else {
            (child.transform().position().z > 0 ? leftRow : rightRow).push_back(&child);
        }
    }
    for (auto* row : {&leftRow, &rightRow}) {
        ASSERT_GE(row->size(), 10u);
        for (std::size_t i = 1; i < row->size(); ++i) {
            // Consecutive houses touch: the gap between centres is half of each one's width.
            const float gap = (*row)[i]->transform().position().x - (*row)[i - 1]->transform().position().x;
            EXPECT_NEAR(gap, (meshSizeX(*(*row)[i]) + meshSizeX(*(*row)[i - 1])) / 2, 1e-3f);
        }
        // The last centre lies before 90, and the house's far edge is at most 7.01 short of it, so
        // a row can neither overrun the end nor stop well before it.
        EXPECT_LT(row->back()->transform().position().x, 90);
        EXPECT_GE(row->back()->transform().position().x + meshSizeX(*row->back()) / 2 + 7.01f, 90);
    }
    // Pairs at a = -10, 40 (a < leftStart.x + absolute end = 80), each shifted 0..19 forward.
    ASSERT_EQ(decorations.size(), 4u);
    for (std::size_t i = 0; i < decorations.size(); ++i) {
        // Decorations are read in creation order, two to a pair: indexes 0 and 1 belong to -10, 2
        // and 3 to 40. The next step, 90, is past the limit of 80.
        const float base = i < 2 ? -10.0f : 40.0f;
        const float x = decorations[i]->transform().position().x;
        EXPECT_GE(x, base);
        EXPECT_LE(x, base + 19);
    }
}

TEST(FinishLine, OnlyTheCourierEndsTheLevelAndOnlyItsFirstEntryCounts) {
    RunScene s;
    GameObject& panel = s.engine().createObject("Results");
    auto& results = panel.addComponent<EndLevelManager>();
    s.level->totalCustommer = 2;
    s.level->satisfiedCustommer = 2;
    s.block(blockData::OBLOCK);
    s.block(blockData::LBLOCK, 0.6f);
    GameObject& line = s.engine().createObject("Finish Line");
    auto& finish = line.addComponent<FinishLine>();
    finish.onTriggerEnter(*s.strangerCollider);
    s.frames(2);
    EXPECT_FLOAT_EQ(results.fillAmount, 0) << "a falling block does not end the level";
    // No frame runs between these two entries, so the second has to be ignored at once and not
    // through something that changes a frame later.
    finish.onTriggerEnter(*s.courierCollider);
    finish.onTriggerEnter(*s.courierCollider);
    s.t.seconds(4.0f);
    EXPECT_EQ(s.level->obtainedGold, 4) << "the bonus of 2 carried blocks is paid once";
    EXPECT_EQ(results.bonusCounter, 2);
}

TEST(SceneRules, TheCheckerRefusesASwayReferenceNotAboveThePlatformAndACourierOnTheFinishLine) {
    testing_support::TestEngine t(testing_support::fixturesDir());
    platform::PlatformOptions p;
    p.headless = true;
    p.services.appName = "stackrun";
    p.services.dataDir = testing_support::freshTempDir("rules");
    platform::installPlatform(t.engine(), p);
    registerGame(t.engine());
    // The sound scene shows that the rules do not object needlessly. A sway reference level with
    // the platform is refused just like one below it, so it has to be strictly higher.
    const struct {
        const char* scene;
        const char* complaint; // empty: the scene is sound
    } cases[] = {
        {"game/run/street_sound.json", ""},
        {"game/run/sway_reference_level.json", "above the platform"},
        {"game/run/sway_reference_below.json", "above the platform"},
        {"game/run/courier_on_finish.json", "finish line"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        const auto errors = platform::SceneLoader::checkScene(t.engine(), c.scene);
        if (*c.complaint == 0) {
            for (const auto& e : errors)
                ADD_FAILURE() << e.text();
            continue;
        }
        // Exactly one error is expected, so a scene that breaks a further rule is noticed too. The
        // ASSERT also keeps front() off an empty list, and on a mismatch it ends the whole test,
        // leaving later scenes unchecked.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors.front().message.find(c.complaint), std::string::npos) << errors.front().message;
        EXPECT_EQ(errors.front().file, c.scene);
    }
}
