// Physics fields as scene files write them: constraint sets by name, layer masks by layer.
#include "PhysicsTestScene.hpp"

#include "platform/core/SceneLoader.hpp"
#include "platform/physics/LayerMask.hpp"

using namespace physics_test;

namespace {

// Gives the scene reader a mask field to fill, since a scene can only set what a component
// reflects. A test has to register it before loading a scene that uses it.
class MaskHolder : public Component {
public:
    LayerMask mask;
    static void reflect(TypeBuilder<MaskHolder>& t) { t.field("mask", &MaskHolder::mask); }
};

} // namespace

TEST(ConstraintsInScenes, ReadByNameListOrFlagsAndWrittenBackByName) {
    PhysicsTestScene s;
    s.engine().assets().setRoot(testing_support::fixturesDir());
    std::vector<LoadError> errors;
    // Stops here on failure because the lookups below dereference what they find. The message
    // checks for an empty list first, as front() on an empty vector is undefined.
    ASSERT_TRUE(SceneLoader::loadScene(s.engine(), "physics/constraints.json", errors))
        << (errors.empty() ? "" : errors.front().text());
    auto constraintsOf = [&](const char* name) {
        return s.engine().find(name)->getComponent<Rigidbody>()->constraints;
    };
    EXPECT_EQ(constraintsOf("Upright"), ConstraintsUpright);
    EXPECT_EQ(constraintsOf("Spelled"), ConstraintsVerticalOnly);
    EXPECT_EQ(constraintsOf("Listed"), FreezePositionX | FreezeRotationY);
    EXPECT_EQ(constraintsOf("Frozen"), FreezeAll);
    EXPECT_EQ(constraintsOf("Plain"), None);
    Rigidbody& frozen = *s.engine().find("Frozen")->getComponent<Rigidbody>();
    EXPECT_FLOAT_EQ(frozen.mass, 2.5f);
    EXPECT_TRUE(frozen.isKinematicBody());
    EXPECT_TRUE(s.engine().find("Plain")->getComponent<BoxCollider>()->isTrigger);

    const TypeInfo* info = s.engine().registry().find("Rigidbody");
    ASSERT_NE(info, nullptr);
    // Defaults are kept in their written form, so the constraints default is the name "None" and
    // not a number.
    EXPECT_EQ(info->field("constraints")->defaultValue, Json("None"));
    EXPECT_EQ(info->field("angularDrag")->defaultValue, Json(0.05f));
    // Writing a field needs a context that turns references into JSON. Constraints hold no
    // references, so null answers are enough here.
    struct NoRefs : WriteContext {
        Json objectRef(const GameObject*) override { return nullptr; }
        Json componentRef(const Component*) override { return nullptr; }
        Json assetRef(const Asset*) override { return nullptr; }
    } ctx;
    // A combination with a name of its own is written as that single name; one without, as below,
    // becomes an array of its flags.
    EXPECT_EQ(FieldTraits<RigidbodyConstraints>::write(ConstraintsSliding, ctx), Json("Sliding"));
    EXPECT_EQ(FieldTraits<RigidbodyConstraints>::write(FreezePositionY | FreezeRotationX, ctx),
              Json::array({"FreezePositionY", "FreezeRotationX"}));
}

TEST(ConstraintsInScenes, UnknownNameIsAnErrorNamingIt) {
    PhysicsTestScene s;
    s.engine().assets().setRoot(testing_support::fixturesDir());
    std::vector<LoadError> errors;
    EXPECT_FALSE(SceneLoader::loadScene(s.engine(), "physics/bad_constraints.json", errors));
    // Fatal, because errors[0] is read next.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].field, "constraints");
    EXPECT_NE(errors[0].text().find("Wobbly"), std::string::npos);
    EXPECT_NE(errors[0].text().find("Upright"), std::string::npos) << "the message lists what is known";
}

TEST(LayerMasksInScenes, ReadAsLayerListsOrBitsAndRejectedWhenOutOfRange) {
    PhysicsTestScene s;
    s.engine().registry().component<MaskHolder>("MaskHolder");
    s.engine().assets().setRoot(testing_support::fixturesDir());
    std::vector<LoadError> errors;
    ASSERT_TRUE(SceneLoader::loadScene(s.engine(), "physics/masks.json", errors))
        << (errors.empty() ? "" : errors.front().text());
    auto maskOf = [&](const char* name) {
        return s.engine().find(name)->getComponent<MaskHolder>()->mask.value;
    };
    // Layers 3 and 8 give 8 + 256 = 264, the same value that "Bits" is expected to hold below.
    EXPECT_EQ(maskOf("Listed"), (1u << 3) | (1u << 8));
    EXPECT_EQ(maskOf("Bits"), 264u);
    EXPECT_EQ(maskOf("Everything"), kAllLayers);
    EXPECT_TRUE(LayerMask(264).contains(8));
    // Layer 4 would need bit 16, which 264 does not have.
    EXPECT_FALSE(LayerMask(264).contains(4));

    // Emptied so that the count below covers the second load alone.
    errors.clear();
    EXPECT_FALSE(SceneLoader::loadScene(s.engine(), "physics/bad_masks.json", errors));
    // Two errors from one load: reading goes on after the first bad mask. The checks below also
    // depend on their order.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].field, "mask");
    EXPECT_NE(errors[0].text().find("0 to 31"), std::string::npos);
    EXPECT_NE(errors[1].text().find("layer mask"), std::string::npos);
}
