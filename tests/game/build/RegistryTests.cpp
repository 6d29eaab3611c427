// The tower registry's list operations and queries, knocking blocks off, the landing check, and the
// colours and glow of blocks and customer markers. Blocks are spawned from the real templates and
// placed by hand, so heights are exact.

#include "BuildScene.hpp"

#include "game/build/CustomerBlock.hpp"
#include "platform/core/Log.hpp"
#include "platform/render/MeshRenderer.hpp"

#include <gtest/gtest.h>

#include <array>

using namespace build_test;

namespace {

// Each test builds a small tower with landed or blockAt, calls one BuildManager or blockData
// operation directly, and reads back what it left in the lists, the rigid bodies or the materials.
// BuildManager keeps three separate lists: onSceneBlocks for the tower, holdingBlocks for the
// stack and blocksOnPlatform for the bottom layer, so a block can be in one and not in another.
// Only the floor test and the customer marker test advance frames themselves; the others check
// right after the call. The material tests go through renderersOf, which keeps the block's own
// renderer order.
std::vector<platform::MeshRenderer*> renderersOf(GameObject& b) {
    std::vector<platform::MeshRenderer*> out;
    for (auto& r : b.getComponent<blockData>()->renderers)
        out.push_back(r.get());
    return out;
}

} // namespace

// The per-kind counter follows onSceneBlocks alone: two landed L blocks make it 2, and a block
// made with blockAt does not count until it is registered.
TEST(Registry, CountsKindsAsBlocksJoinAndLeaveTheTowerAndIgnoresStrangers) {
    BuildScene s;
    GameObject& a = landed(s, blockData::LBLOCK, {0.62f, 1.3f, 0});
    GameObject& b = landed(s, blockData::LBLOCK, {0.62f, 1.6f, 0});
    GameObject& stranger = blockAt(s, blockData::LBLOCK, {0.62f, 2, 0});
    EXPECT_EQ(*s.build->blockInSceneCounter.find(blockData::LBLOCK), 2);

    // The stranger is an L block like the others, so a removal that lowered the counter without
    // first finding the block in the list would leave 1 here instead of 2.
    s.build->removeObject(&stranger);
    s.build->removeHoldingObject(&stranger);
    s.build->removeOnPlatformObject(&stranger);
    EXPECT_EQ(*s.build->blockInSceneCounter.find(blockData::LBLOCK), 2);
    EXPECT_EQ(s.build->onSceneBlocks.size(), 2u);

    // The counter goes 2, 1, 0. The entry has to survive at zero because the result of find is
    // dereferenced, and holdingBlocks keeps both blocks since removeObject does not reach into it.
    s.build->removeObject(&a);
    s.build->removeObject(&b);
    EXPECT_EQ(*s.build->blockInSceneCounter.find(blockData::LBLOCK), 0) << "the entry stays at zero";
    EXPECT_EQ(s.build->holdingBlocks.size(), 2u) << "the stack is a list of its own";

    s.build->addOnPlatformObject(&a);
    s.build->addOnPlatformObject(&a);
    EXPECT_EQ(s.build->blocksOnPlatform.size(), 1u) << "no block twice in the bottom layer";
}

// With no block to measure, the top reads very low and the bottom very high, so callers must
// expect these values from an empty list. getHeight has its own fallback of 2 and measures only
// when the stack holds at least two blocks.
TEST(Registry, QueriesUseTheSentinelsForEmptyListsAndTheStackForTheHeight) {
    BuildScene s;
    EXPECT_EQ(s.build->getTopOfTower(), -1000);
    EXPECT_EQ(s.build->getTopOfHoldingBlocks(), -1000);
    EXPECT_EQ(s.build->getDownOfHoldingBlocks(), 1000);
    EXPECT_EQ(s.build->getHeight(), 2);

    landed(s, blockData::OBLOCK, {0.62f, 3.5f, 0});
    EXPECT_EQ(s.build->getHeight(), 2) << "fewer than two stack blocks, whatever the height";
    landed(s, blockData::TBLOCK, {0.62f, 1.25f, 0});
    // The higher block joined first, so top and bottom must come from comparing heights and not
    // from list order. The height is then the top, 3.5, less the platform's own y.
    EXPECT_NEAR(s.build->getTopOfHoldingBlocks(), 3.5f, 1e-5f);
    EXPECT_NEAR(s.build->getDownOfHoldingBlocks(), 1.25f, 1e-5f);
    EXPECT_NEAR(s.build->getHeight(), 3.5f - s.platform->transform().position().y, 1e-5f);
}

// The first two blocks share y 1.6 and differ only in z, so the result depends on the search
// replacing its best candidate only for a strictly higher block. The lower third block must not
// win by being last.
TEST(Registry, HighestBlockPrefersTheEarlierOnATie) {
    BuildScene s;
    GameObject& first = landed(s, blockData::OBLOCK, {0.62f, 1.6f, -0.3f});
    landed(s, blockData::OBLOCK, {0.62f, 1.6f, 0.3f});
    landed(s, blockData::OBLOCK, {0.62f, 1.3f, 0});
    EXPECT_EQ(s.build->FindHighestYObject(), &first);
}

// Asking for more blocks than the tower has empties it and stops. For a tower of 3 and an amount
// of 2, the blocks stand at 1.3, 1.91 and 2.52; the upper two go and the one at 1.3 stays.
TEST(KnockOff, TakesAtMostTheTowerFromTheTopAndStabilisesTheRest) {
    struct Case {
        int towerSize;
        int amount;
        int left;
    };
    for (const Case& c : {Case{1, 2, 0}, Case{3, 2, 1}, Case{0, 2, 0}, Case{2, 0, 2}}) {
        BuildScene s;
        std::vector<GameObject*> tower;
        // Built from the bottom up, so a larger index means a higher block. The check below relies
        // on this: with one block left, indices 1 and 2 are the knocked ones.
        for (int i = 0; i < c.towerSize; ++i)
            tower.push_back(&landed(s, blockData::OBLOCK, {0.62f, 1.3f + 0.61f * static_cast<float>(i), 0}));
        // At y 5 this block is above the whole tower, so it would be the first to go if the choice
        // were made from the stack instead of onSceneBlocks.
        GameObject& carried = blockAt(s, blockData::LBLOCK, {0.62f, 5, 0}); // on the stack only
        s.build->addHoldingObject(&carried);
        // Starting from a non-kinematic body makes the later check meaningful: only
        // destroySomeBlocks can have switched it back.
        bodyOf(carried).setKinematic(false);

        s.build->destroySomeBlocks(c.amount);
        EXPECT_EQ(static_cast<int>(s.build->onSceneBlocks.size()), c.left) << c.towerSize << "/" << c.amount;
        for (int i = 0; i < c.towerSize; ++i) {
            GameObject* b = tower[static_cast<std::size_t>(i)];
            const bool knocked = i >= c.left; // the highest go first
            EXPECT_EQ(BuildManager::contains(s.build->holdingBlocks, b), !knocked);
            EXPECT_EQ(b->transform().parent() == nullptr, knocked);
            if (knocked) {
                // A knocked block has to leave its parent, become non-kinematic and lose its
                // constraints, or physics could not carry it off the tray.
                EXPECT_FALSE(bodyOf(*b).isKinematic);
                EXPECT_EQ(bodyOf(*b).constraints, platform::ConstraintsFree);
            }
        }
        EXPECT_TRUE(bodyOf(carried).isKinematic)
            << "the stack is stabilised even when nothing is knocked off";
        EXPECT_EQ(bodyOf(carried).constraints, platform::ConstraintsVerticalOnly);
    }
}

TEST(KnockOff, KnockedBlocksFlyOffAndAreRemovedAtTheFloor) {
    BuildScene s;
    GameObject& b = landed(s, blockData::OBLOCK, {0.62f, 1.3f, 0});
    s.setStage(levelManager::LevelType::RUNNING); // obstacles act in the run
    s.build->forceAmount = 5;                     // the default push, strong enough to clear the tray
    // The reference turns false once the block is destroyed, so it serves as both the loop's exit
    // and the final check. The limit of 600 frames keeps a block that never reaches the floor from
    // hanging the test.
    const platform::Ref<GameObject> ref = &b;
    s.build->destroySomeBlocks(2);
    s.frames(2);
    ASSERT_TRUE(ref);
    const Vec3 v = bodyOf(b).velocity();
    EXPECT_GT(v.x, 0);
    EXPECT_GT(v.z, 0);
    for (int i = 0; i < 600 && ref; ++i)
        s.frames(1);
    EXPECT_FALSE(ref);
}

// checkLanded looks for one block marked as resting on the platform and then acts on the whole
// stack: the upper block freezes too, although its own flag is never set.
TEST(LandingCheck, FreezesTheWholeStackOnceABlockRestsOnThePlatform) {
    BuildScene s;
    GameObject& low = landed(s, blockData::OBLOCK, {0.62f, 1.3f, 0});
    GameObject& high = landed(s, blockData::OBLOCK, {0.62f, 1.91f, 0});
    s.build->checkLanded();
    EXPECT_EQ(bodyOf(high).constraints, platform::ConstraintsUpright) << "nothing on the platform yet";

    // The flag is set by hand because no physics contact happens in this test.
    low.getComponent<BlockBehaviour>()->onPlatform = true;
    platform::LogCapture log;
    s.build->checkLanded();
    EXPECT_TRUE(log.contains(low.name()));
    for (GameObject* b : {&low, &high}) {
        EXPECT_TRUE(bodyOf(*b).isKinematic);
        EXPECT_EQ(bodyOf(*b).constraints, platform::ConstraintsAllFrozen);
    }
    // downBlocks clears only the kinematic flag; the constraints set by checkLanded stay as they
    // were.
    s.build->downBlocks();
    EXPECT_FALSE(bodyOf(high).isKinematic);
    EXPECT_EQ(bodyOf(high).constraints, platform::ConstraintsAllFrozen);
}

TEST(Colours, BodyColourGoesOnSlotOneOfEveryRendererAndLeavesTheBorder) {
    BuildScene s;
    GameObject& b = blockAt(s, blockData::LBLOCK, {5, 5, 5}, false);
    blockData* d = b.getComponent<blockData>();
    // Read before setColor runs, so the later comparison can show that slot 0, the border, kept
    // its colour while slot 1 changed.
    const platform::Color border = renderersOf(b).front()->material(0)->mainColor();
    d->color = blockData::GREEN;
    d->setColor();
    ASSERT_EQ(renderersOf(b).size(), 4u);
    for (platform::MeshRenderer* r : renderersOf(b)) {
        EXPECT_EQ(r->material(1)->color("_BaseColor"),
                  (platform::Color{80 / 255.0f, 204 / 255.0f, 20 / 255.0f, 1}));
        EXPECT_EQ(r->material(0)->mainColor(), border);
    }

    // No table entry belongs to 7, and such a value falls back to green instead of leaving the old
    // colour or failing.
    d->color = static_cast<blockData::blockColor>(7);
    d->setColor();
    EXPECT_EQ(renderersOf(b).front()->material(1)->color("_BaseColor"),
              *blockData::tableColor(blockData::GREEN));

    // Rows are indexed by colour number, so GREEN is row 1. Channels are scaled from 0..255 to
    // 0..1, for example 204 / 255 = 0.8.
    const std::array<std::array<int, 3>, 5> table{
        {{241, 85, 85}, {80, 204, 20}, {74, 164, 243}, {255, 162, 42}, {188, 100, 40}}};
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(*blockData::tableColor(c),
                  (platform::Color{table[c][0] / 255.0f, table[c][1] / 255.0f, table[c][2] / 255.0f, 1}));
}

// The same call is made in both stages: it does nothing before the run, and in the run it enables
// emission on slot 0 only, leaving the body in slot 1 unlit.
TEST(Colours, TheBorderGlowsOnlyInTheRunStage) {
    BuildScene s;
    GameObject& b = blockAt(s, blockData::TBLOCK, {5, 5, 5}, false);
    blockData* d = b.getComponent<blockData>();
    d->setBirderBloomOn();
    EXPECT_FALSE(renderersOf(b).front()->material(0)->isKeywordEnabled("_EMISSION"));

    s.setStage(levelManager::LevelType::RUNNING);
    d->setBirderBloomOn();
    for (platform::MeshRenderer* r : renderersOf(b)) {
        EXPECT_TRUE(r->material(0)->isKeywordEnabled("_EMISSION"));
        EXPECT_FALSE(r->material(1)->isKeywordEnabled("_EMISSION"));
    }
    // Leaving the bottom layer switches it off again.
    s.build->addOnPlatformObject(&b);
    s.build->removeOnPlatformObject(&b);
    EXPECT_FALSE(renderersOf(b).front()->material(0)->isKeywordEnabled("_EMISSION"));
}

// The platform's tilt separates the two spaces: with a local rotation of zero the block still has
// a world angle of 10 about x, so recording the local rotation would give 0.
TEST(Colours, DefaultsRecordLocalPositionButWorldRotation) {
    BuildScene s;
    s.platform->transform().setEulerAngles({10, 0, 0});
    GameObject& b = blockAt(s, blockData::OBLOCK, {0.62f, 1.5f, 0.3f});
    b.transform().setLocalEulerAngles({0, 0, 0});
    blockData* d = b.getComponent<blockData>();
    d->initializeBlockData();
    EXPECT_EQ(d->defaultPositionVector, b.transform().localPosition());
    EXPECT_NEAR(d->defaultRotationVector.x, 10, 1e-3f);
}

TEST(Colours, CustomerMarkersDrawOnlyTheFirstFourColours) {
    BuildScene s;
    std::array<int, 5> counts{};
    for (int i = 0; i < 800; ++i) {
        GameObject& o = s.engine().createObject("Marker");
        // The colour is read straight from the new component, so it must be drawn while the
        // component is being added and not in a later frame.
        counts[static_cast<std::size_t>(o.addComponent<CustomerBlock>().cargoColor)] += 1;
        s.engine().destroy(o);
    }
    s.frames(1);
    EXPECT_EQ(counts[blockData::BROWN], 0);
    // Each colour is expected 200 times in 800 draws, and the tolerance of 0.05 accepts 160 to
    // 240, more than three standard deviations either way.
    for (int c = 0; c < 4; ++c)
        EXPECT_NEAR(counts[static_cast<std::size_t>(c)] / 800.0, 0.25, 0.05) << "colour " << c;
}
