// Customers and their delivery points: the order a customer picks, the marker it shows, and the
// first entry into a point, which either delivers the first matching bottom-layer block or settles
// the point as a miss; settled points ignore every later entry.

#include "RunScene.hpp"

#include "game/build/CustomerBlock.hpp"
#include "game/run/Customer.hpp"
#include "game/run/customerPoint.hpp"
#include "game/run/levelGenerator.hpp"
#include "platform/render/TextMesh.hpp"

#include <algorithm>
#include <gtest/gtest.h>

#include <set>

using namespace run_test;

namespace {

// Pointers into one RunScene's objects, usable only while that scene lives; the struct owns
// nothing. `point` refers to `customer`, and the other three are the parts of the point that show
// its result.
struct Stop {
    Customer* customer = nullptr;
    customerPoint* point = nullptr;
    platform::MeshRenderer* disc = nullptr;
    GameObject* coin = nullptr;
    platform::TextMesh* label = nullptr;
};

// The object stays inactive until its five marker templates are listed, so the generator first
// becomes active with a full list. The tests call this before stop(), so that customers have a
// generator to register with.
levelGenerator& generator(RunScene& s) {
    GameObject& o = s.engine().createObject("Generator");
    o.setActive(false);
    auto& g = o.addComponent<levelGenerator>();
    for (int i = 0; i < 5; ++i)
        g.customerBlocksPrefabs.emplace_back(
            s.templateAt("game/templates/run/marker_" + std::to_string(i) + ".json"));
    o.setActive(true);
    return g;
}

// Builds a customer and a point that refers to it, each switched on only after its fields are set.
// A `cargoTypeInt` from 0 to 4 fixes the order, as 3 gives TBLOCK, while -1 leaves it to chance.
// Callers can read `cargoType` right away because one frame has already run.
Stop stop(RunScene& s, int cargoTypeInt) {
    Stop st;
    GameObject& c = s.engine().createObject("Customer");
    c.setActive(false);
    GameObject& bubble = s.engine().createObject("Bubble", &c.transform());
    st.customer = &c.addComponent<Customer>();
    st.customer->dialogueBox = &bubble;
    st.customer->cargoTypeInt = cargoTypeInt;
    c.setActive(true);

    GameObject& p = s.engine().createObject("Point");
    p.setActive(false);
    st.disc = &p.addComponent<platform::MeshRenderer>();
    st.disc->setSharedMaterial(s.engine().assets().load<platform::Material>("game/materials/run_point.json"));
    st.coin = &s.engine().createObject("Coin", &p.transform());
    st.coin->setActive(false);
    st.label = &s.engine().createObject("Amount", &p.transform()).addComponent<platform::TextMesh>();
    st.point = &p.addComponent<customerPoint>();
    st.point->customer = st.customer;
    st.point->renderer = st.disc;
    st.point->successColor = platform::Color(0, 1, 0, 1);
    st.point->failureColor = platform::Color(1, 0, 0, 1);
    st.point->defaultColor = platform::Color(1, 1, 1, 1);
    st.point->coinInfo = st.coin;
    st.point->coinText = st.label;
    p.setActive(true);
    s.frames(1); // scene start: the customer picks its order
    return st;
}

// Settling puts the result colour on _BaseColor. If the material has no such property, the answer
// is -1 in each channel, which equals neither result colour, so a comparison fails with a
// recognisable value.
platform::Color resultColor(const Stop& st) {
    return st.disc->material(0)->hasColor("_BaseColor") ? st.disc->material(0)->color("_BaseColor")
                                                        : platform::Color(-1, -1, -1, -1);
}

} // namespace

TEST(Customer, AFixedOrderIsKeptARandomOneCoversTheFiveKindsAndTheMarkerSitsInTheBubble) {
    RunScene s;
    levelGenerator& g = generator(s);
    Stop fixed = stop(s, 3);
    EXPECT_EQ(fixed.customer->cargoType, blockData::TBLOCK);
    GameObject* marker = fixed.customer->customersBlock.get();
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->parent(), fixed.customer->dialogueBox.get());
    EXPECT_NE(marker->getComponent<CustomerBlock>(), nullptr);
    std::set<int> kinds;
    // Each pass adds another customer to the same scene. With an even draw, 60 passes miss a given
    // kind with a chance of 0.8^60, about 1.5 in a million, so a missing kind points to the choice
    // and not to bad luck.
    for (int i = 0; i < 60; ++i)
        kinds.insert(static_cast<int>(stop(s, -1).customer->cargoType));
    EXPECT_EQ(kinds, (std::set<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(g.inGameCustomer.size(), 61u) << "every customer registers with the generator";
}

TEST(Delivery, TheFirstMatchingBottomLayerBlockFliesAndThePointPaysOnce) {
    RunScene s;
    generator(s);
    s.level->gainByGate = 10;
    // Starting from 5 keeps the new total, 15, apart from the single payment of 10 on the label.
    s.level->obtainedGold = 5;
    // The OBLOCK is registered first but does not match, and `first` is registered before
    // `second`, so the expected pick is the earliest match in the list and not simply the earliest
    // block.
    GameObject* other = s.block(blockData::OBLOCK, -0.6f);
    GameObject* first = s.block(blockData::LBLOCK, 0);
    GameObject* second = s.block(blockData::LBLOCK, 0.6f);
    Stop st = stop(s, blockData::LBLOCK);
    EXPECT_EQ(st.disc->material(0)->color("_Color"), platform::Color(1, 1, 1, 1))
        << "unsettled colour on _Color";

    st.point->onTriggerEnter(*s.courierCollider);
    EXPECT_FALSE(BuildManager::contains(s.build->blocksOnPlatform, first));
    EXPECT_FALSE(BuildManager::contains(s.build->holdingBlocks, first));
    EXPECT_TRUE(BuildManager::contains(s.build->blocksOnPlatform, second));
    EXPECT_TRUE(BuildManager::contains(s.build->blocksOnPlatform, other));
    EXPECT_EQ(resultColor(st), platform::Color(0, 1, 0, 1));
    EXPECT_EQ(s.level->satisfiedCustommer, 1);
    EXPECT_EQ(s.level->obtainedGold, 15);
    EXPECT_TRUE(st.coin->activeSelf());
    EXPECT_EQ(st.label->text, "10") << "the label shows one delivery's pay, not the running total";

    // A second pass, with a matching block still there, changes nothing.
    st.point->onTriggerEnter(*s.courierCollider);
    EXPECT_TRUE(BuildManager::contains(s.build->blocksOnPlatform, second));
    EXPECT_EQ(s.level->satisfiedCustommer, 1);
    EXPECT_EQ(s.level->obtainedGold, 15);

    // The block is removed once it arrives, so it is followed through a handle, frame by frame.
    const Vec3 to = st.customer->transform().position();
    const float before = glm::distance(first->transform().position(), to);
    float closest = before;
    const platform::Ref<GameObject> flying(first);
    // The handle turns empty when the block is destroyed, which ends the loop early. Distance is
    // taken before each frame, so the arrival itself may go unseen; the check therefore asks only
    // for less than a tenth of the starting distance.
    for (int i = 0; i < 31 && flying; ++i) { // the 0.5 s flight
        closest = std::min(closest, glm::distance(flying->transform().position(), to));
        s.frames(1);
    }
    EXPECT_LT(closest, 0.1f * before) << "it flew to the customer";
}

// Each case makes a first entry that cannot deliver, then a second one by the courier with a
// matching block, which must find the point already settled. A fresh scene per case keeps gold and
// counts from carrying over.
TEST(Delivery, MissesSettleThePointWithTheFailureColourAndPayNothing) {
    struct Case {
        const char* name;
        bool byCourier;
        int bottomKind; // -1: empty bottom layer
        int higherKind; // -1: nothing higher up
    };
    const Case cases[] = {
        {"no block of the kind in the bottom layer", true, blockData::OBLOCK, -1},
        {"the wanted kind only higher in the stack", true, blockData::OBLOCK, blockData::TBLOCK},
        {"an empty bottom layer", true, -1, -1},
        {"something other than the courier enters first", false, blockData::TBLOCK, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunScene s;
        generator(s);
        if (c.bottomKind >= 0) s.block(static_cast<blockData::BlockType>(c.bottomKind));
        // Layer 1 goes into the stack but not into the bottom-layer list, so in the second case
        // the TBLOCK is carried, at height 0.51, and still cannot be delivered.
        if (c.higherKind >= 0) s.block(static_cast<blockData::BlockType>(c.higherKind), 0, 1);
        const std::size_t stacked = s.build->holdingBlocks.size();
        Stop st = stop(s, blockData::TBLOCK);
        st.point->onTriggerEnter(c.byCourier ? *s.courierCollider : *s.strangerCollider);
        EXPECT_TRUE(st.point->trigered);
        EXPECT_EQ(resultColor(st), platform::Color(1, 0, 0, 1));
        EXPECT_EQ(s.level->satisfiedCustommer, 0);
        EXPECT_EQ(s.level->obtainedGold, 0);
        EXPECT_FALSE(st.coin->activeSelf());
        EXPECT_EQ(s.build->holdingBlocks.size(), stacked);
        // The courier arriving afterwards with a matching block gets nothing either.
        s.block(blockData::TBLOCK, 0.6f);
        st.point->onTriggerEnter(*s.courierCollider);
        EXPECT_EQ(s.level->satisfiedCustommer, 0);
        EXPECT_EQ(resultColor(st), platform::Color(1, 0, 0, 1));
    }
}
