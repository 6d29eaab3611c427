// The block supply: the weight table, the weighted draw, the lanes, spawning and the tutorial block.

#include "BuildScene.hpp"

#include "game/meta/Tutorial_Manager.hpp"
#include "game/run/levelGenerator.hpp"
#include "platform/core/Log.hpp"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <vector>

using namespace build_test;
using Kind = blockData::BlockType;

namespace {

// Follows the supply from demand to a spawned block. The customers' demand in levelGenerator and
// the tower's count in blockInSceneCounter give each kind a weight, block_info lays the weights
// out as adjoining ranges, and chooseRandomBlokIndex draws a template from them. The tests write
// both counters by hand, so no customers or landed blocks are needed. The later tests cover the
// lanes made in awake and the rule that one block at a time is under control.
struct WeightCase {
    const char* name;
    std::map<Kind, int> demand;
    std::map<Kind, int> inTower;
    std::array<int, 5> weights; // LONGBLOCK, LBLOCK, OBLOCK, TBLOCK, ZBLOCK
};

class WeightTable : public ::testing::TestWithParam<WeightCase> {};

// Copies the rows in the map's order, so row i belongs to kind i in the order listed for the
// weights. A row holds the weight, the start of its range and the end.
std::vector<std::array<int, 3>> tableOf(BuildManager& b) {
    std::vector<std::array<int, 3>> out;
    for (const auto& [kind, info] : b.block_info)
        out.push_back(info);
    return out;
}

// Replaces whatever demand the new component came with. The generator is not handed to the
// BuildManager, which has to find it in the scene by itself.
levelGenerator& demandOf(BuildScene& s, const std::map<Kind, int>& demand) {
    GameObject& o = s.engine().createObject("Level Generator");
    auto& g = o.addComponent<levelGenerator>();
    g.blockInLevelCounter.clear();
    for (const auto& [k, n] : demand)
        g.blockInLevelCounter[k] = n;
    return g;
}

} // namespace

TEST_P(WeightTable, WeighsEachKindByWhatCustomersStillLack) {
    const WeightCase& c = GetParam();
    BuildScene s;
    // With no demand no generator is created at all, so this case also covers a scene without one.
    if (!c.demand.empty()) demandOf(s, c.demand);
    for (const auto& [k, n] : c.inTower)
        s.build->blockInSceneCounter[k] = n;
    s.build->updateBlockInfo();

    const auto table = tableOf(*s.build);
    ASSERT_EQ(table.size(), 5u);
    // Each range must begin where the previous one ended. Weights 1, 3, 1, 2, 1 give starts 0, 1,
    // 4, 5, 7 and a total of 8.
    int start = 0;
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(table[i][0], c.weights[i]) << "kind " << i;
        EXPECT_EQ(table[i][1], start) << "kind " << i;
        EXPECT_EQ(table[i][2], start + c.weights[i]) << "kind " << i;
        start += c.weights[i];
    }
    EXPECT_EQ(s.build->sumOfWeight, start);
}

// A kind in demand weighs demand minus the number in the tower plus 1: two L wanted and one landed
// gives 2 - 1 + 1 = 2, and three landed gives 0. A kind missing from the demand map stays at 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, WeightTable,
    ::testing::Values(
        WeightCase{"NoCustomers", {}, {}, {1, 1, 1, 1, 1}},
        WeightCase{"TwoLOneT", {{Kind::LBLOCK, 2}, {Kind::TBLOCK, 1}}, {}, {1, 3, 1, 2, 1}},
        WeightCase{
            "OneLLanded", {{Kind::LBLOCK, 2}, {Kind::TBLOCK, 1}}, {{Kind::LBLOCK, 1}}, {1, 2, 1, 2, 1}},
        WeightCase{"SurplusL", {{Kind::LBLOCK, 2}}, {{Kind::LBLOCK, 3}}, {1, 0, 1, 1, 1}},
        // A kind nobody asks for weighs 1 however many of it stand in the tower.
        WeightCase{"UnwantedInTower", {{Kind::LBLOCK, 1}}, {{Kind::OBLOCK, 4}}, {1, 2, 1, 1, 1}}),
    [](const auto& info) { return info.param.name; });

TEST(WeightTable, StartsWithEveryKindAtOneInTemplateOrder) {
    BuildScene s;
    const auto table = tableOf(*s.build);
    ASSERT_EQ(table.size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(table[i], (std::array<int, 3>{1, i, i + 1}));
    EXPECT_EQ(s.build->sumOfWeight, 5);

    platform::LogCapture log;
    s.build->printBlockInfo();
    EXPECT_TRUE(log.contains("key : LONGBLOCK info 1 0 1"));
    EXPECT_TRUE(log.contains("key : ZBLOCK info 1 4 5"));
}

// updateBlockInfo is never called here, neither after the demand is set nor after the counter
// changes, so the draw itself has to refresh the weights.
TEST(WeightedDraw, FollowsTheWeightsAndNeverDrawsAKindWithNoShare) {
    BuildScene s;
    demandOf(s, {{Kind::LBLOCK, 2}, {Kind::TBLOCK, 1}});
    std::array<int, 5> counts{};
    constexpr int kDraws = 8000;
    for (int i = 0; i < kDraws; ++i)
        counts[static_cast<std::size_t>(s.build->chooseRandomBlokIndex())] += 1;
    // The weights are 1, 3, 1, 2, 1 out of 8, so L should come up about 3000 times in 8000; the
    // tolerance of 0.02 is 160 draws.
    const std::array<double, 5> expected{1 / 8.0, 3 / 8.0, 1 / 8.0, 2 / 8.0, 1 / 8.0};
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(counts[i] / double(kDraws), expected[i], 0.02) << "template " << i;

    s.build->blockInSceneCounter[Kind::LBLOCK] = 3; // one more than the two customers want
    // L now weighs 2 - 3 + 1 = 0, so its range is empty and template 1 must not be drawn.
    for (int i = 0; i < 2000; ++i)
        ASSERT_NE(s.build->chooseRandomBlokIndex(), 1);
}

TEST(WeightedDraw, ANonPositiveTotalYieldsTemplateZero) {
    BuildScene s;
    // The zeros must be written out, because a kind absent from the map would weigh 1. With two of
    // each in the tower every weight is 0 - 2 + 1 = -1 and the total is -5, leaving no range to
    // draw from.
    demandOf(
        s,
        {{Kind::LONGBLOCK, 0}, {Kind::LBLOCK, 0}, {Kind::OBLOCK, 0}, {Kind::TBLOCK, 0}, {Kind::ZBLOCK, 0}});
    for (Kind k : {Kind::LONGBLOCK, Kind::LBLOCK, Kind::OBLOCK, Kind::TBLOCK, Kind::ZBLOCK})
        s.build->blockInSceneCounter[k] = 2; // every weight -1
    EXPECT_EQ(s.build->chooseRandomBlokIndex(), 0);
    EXPECT_LE(s.build->sumOfWeight, 0);
}

TEST(Lanes, StepHalfABlockWidthFromTheLaneOrigin) {
    struct Case {
        float gridSize;
        float blockWidth;
        std::vector<float> offsets;
    };
    // Lanes are made while the index is below gridSize, so 2.5 gives indices 0, 1 and 2, and 0
    // gives none. The step is half the width: 0.038 / 2 = 0.019.
    for (const Case& c : {Case{5, 0.038f, {0, 0.019f, 0.038f, 0.057f, 0.076f}},
                          Case{2.5f, 0.038f, {0, 0.019f, 0.038f}}, Case{0, 0.6f, {}}}) {
        BuildScene s;
        s.build->gridSize = c.gridSize;
        s.build->blockWidth = c.blockWidth;
        // The lanes are derived in awake, so it is called again after the two fields change.
        s.build->awake();
        const float origin = s.build->startPos->transform().position().z;
        ASSERT_EQ(s.build->blockGridTransformsZ.size(), c.offsets.size()) << "gridSize " << c.gridSize;
        for (std::size_t i = 0; i < c.offsets.size(); ++i)
            EXPECT_NEAR(s.build->blockGridTransformsZ[i], origin + c.offsets[i], 1e-6f);
    }
}

TEST(Spawning, OneControlledBlockAtTheSpawnPointInATableColourOtherThanBrown) {
    BuildScene s;
    std::array<int, 5> colours{};
    for (int i = 0; i < 200; ++i) {
        s.build->InstantiateNewBlock();
        GameObject* block = s.build->spawnedObject.get();
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->transform().position(), s.build->spawnTransform->transform().position());
        EXPECT_EQ(block->transform().parent(), nullptr);
        const blockData* d = block->getComponent<blockData>();
        colours[static_cast<std::size_t>(d->color)] += 1;
        auto* cell = block->transform().child(0)->gameObject().getComponent<platform::MeshRenderer>();
        // Checks the material as well as the field: the colour must already be applied when the
        // spawn call returns.
        EXPECT_EQ(cell->material(1)->color("_BaseColor"), *blockData::tableColor(d->color));

        const std::size_t before = s.engine().objectCount();
        s.build->InstantiateNewBlock(); // ignored while a block is under control
        EXPECT_EQ(s.build->spawnedObject.get(), block);
        EXPECT_EQ(s.engine().objectCount(), before);
        s.engine().destroy(*block);
        // The frame lets the removal take effect; while a block is still held, the next request
        // would be ignored.
        s.frames(1);
        ASSERT_FALSE(s.build->spawnedObject); // a removed block frees the spawn
    }
    EXPECT_EQ(colours[blockData::BROWN], 0);
    // About 50 of the 200 blocks are expected in each colour, so 25 leaves wide room for chance.
    for (int c = 0; c < 4; ++c)
        EXPECT_GT(colours[static_cast<std::size_t>(c)], 25) << "colour " << c;
}

TEST(Spawning, SpawnPutsTheSteeringPointBack) {
    BuildScene s;
    const Vec3 home = s.steering->transform().position();
    // Moved away from home first, as a player's drag would do, so that the spawn has something to
    // undo.
    s.steering->transform().setLocalPosition({0, 0, 0.5f});
    s.build->InstantiateNewBlock();
    EXPECT_EQ(s.steering->transform().position(), home);
}

TEST(Spawning, TutorialBlockFollowsTheBoxCount) {
    BuildScene s;
    GameObject& t = s.engine().createObject("Tutorial");
    auto& tutorial = t.addComponent<Tutorial_Manager>();
    s.build->tutorial_Manager = &tutorial;
    // Count 1 is the only one of the three that gives a T; counts 0 and 2 both give an L.
    for (const auto& [count, expected] : std::vector<std::pair<int, blockData::BlockType>>{
             {0, Kind::LBLOCK}, {1, Kind::TBLOCK}, {2, Kind::LBLOCK}}) {
        tutorial.spawnedBlockIndex = count;
        s.build->instantiateTutorialBlock();
        GameObject* block = s.build->spawnedObject.get();
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->getComponent<blockData>()->type, expected) << "count " << count;
        s.engine().destroy(*block);
        s.frames(1);
    }
}
