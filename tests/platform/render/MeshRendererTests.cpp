/*
 * Drives MeshRenderer inside a test engine: which material a slot draws with (the shared asset,
 * the renderer's own instance or the default), its world bounds, its loading from scene files, and
 * what the render system gathers from it. The tests that run frames first set up a camera tagged
 * MainCamera, then change a renderer, the camera or a parent, run a frame and read lastFrame().
 * Its draw lists and statistics must match the state at that frame, whatever was kept from earlier
 * ones.
 */
#include "support/TestEngine.hpp"

#include "platform/core/SceneLoader.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/Frustum.hpp"
#include "platform/render/Light.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/render/RenderModule.hpp"
#include "platform/render/RenderSystem.hpp"

#include <gtest/gtest.h>

#include <algorithm>

using namespace platform;

namespace platform {
// Readable colours in failure messages.
inline void PrintTo(const Color& c, std::ostream* os) {
    *os << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}
} // namespace platform
using testing_support::TestEngine;

namespace {

class MeshRendererTest : public ::testing::Test {
protected:
    MeshRendererTest() : t(testing_support::fixturesDir() + "/render") { installRender(t.engine()); }
    // Slot 0 draws the bevelled box's chamfer with glow and slot 1 its flat faces with body, so a
    // visible block adds two draws to a frame.
    MeshRenderer& block(const std::string& name) {
        GameObject& o = t->createObject(name);
        auto& r = o.addComponent<MeshRenderer>();
        r.mesh = t->assets().load<Mesh>("mesh:bevelBox");
        r.setSharedMaterials({glow(), body()});
        return r;
    }
    // Loaded by path on each call. The tests compare the pointers, so they count on repeated loads
    // giving the same asset.
    Material* glow() { return t->assets().load<Material>("materials/glow.json"); }
    Material* body() { return t->assets().load<Material>("materials/body.json"); }
    TestEngine t;
};

// Used as paint to tell a renderer's own instance from the shared asset, so it must differ from
// the colour in body.json.
const Color kGreen{80 / 255.0f, 204 / 255.0f, 20 / 255.0f, 1};

} // namespace

TEST_F(MeshRendererTest, OwnMaterialInstancesChangeNoOtherRendererAndSharedOnesStayShared) {
    MeshRenderer& a = block("A");
    MeshRenderer& b = block("B");
    // Copied before anything is painted, so the later checks compare with the value the file gave.
    const Color authored = body()->color("_BaseColor");

    // Asking through materials() or material() is what gives a renderer instances of its own;
    // sharedMaterial() leaves it on the asset.
    Material* own = a.materials()[1];
    own->setColor("_BaseColor", kGreen);
    a.material(0)->disableKeyword("_EMISSION");

    EXPECT_EQ(a.materials()[1], own) << "instances are made once";
    EXPECT_NE(own, body());
    // drawnMaterial() only looks: it gives the own instance where one is in use and the shared
    // asset otherwise, and makes nothing.
    EXPECT_EQ(a.drawnMaterial(1).color("_BaseColor"), kGreen);
    EXPECT_FALSE(a.drawnMaterial(0).isKeywordEnabled("_EMISSION"));
    // The other renderer and the asset are untouched.
    EXPECT_EQ(b.drawnMaterial(1).color("_BaseColor"), authored);
    EXPECT_TRUE(b.drawnMaterial(0).isKeywordEnabled("_EMISSION"));
    EXPECT_EQ(body()->color("_BaseColor"), authored);
    EXPECT_EQ(a.sharedMaterial(1), body()) << "reading instances leaves the shared list alone";
    EXPECT_EQ(&b.drawnMaterial(1), body()) << "a renderer that never asked still draws the shared asset";

    // Changing the shared asset reaches every renderer still on it, and none with its own copy.
    body()->setColor("_BaseColor", Color::black());
    EXPECT_EQ(b.drawnMaterial(1).color("_BaseColor"), Color::black());
    EXPECT_EQ(a.drawnMaterial(1).color("_BaseColor"), kGreen);

    // These are the same two assets as before, so it is the call itself, not a changed list, that
    // drops the instances.
    a.setSharedMaterials({glow(), body()});
    EXPECT_EQ(&a.drawnMaterial(1), body()) << "new shared materials replace the own instances";
}

TEST_F(MeshRendererTest, ACopyOfAPaintedRendererKeepsThePaintInInstancesOfItsOwn) {
    MeshRenderer& original = block("Original");
    original.material(1)->setColor("_BaseColor", kGreen);
    GameObject& copyObject = t->instantiate(original.gameObject());
    MeshRenderer& copy = *copyObject.getComponent<MeshRenderer>();
    EXPECT_EQ(copy.drawnMaterial(1).color("_BaseColor"), kGreen);
    // Painting the copy white shows that its instance is separate: had the two renderers shared
    // one, the original would turn white as well.
    copy.material(1)->setColor("_BaseColor", Color::white());
    EXPECT_EQ(original.drawnMaterial(1).color("_BaseColor"), kGreen);
    EXPECT_EQ(copy.sharedMaterial(1), body());
}

TEST_F(MeshRendererTest, InstancesMadeAheadTakeTheSharedValuesOnlyWhenFirstAskedFor) {
    MeshRenderer& r = block("Prepared");
    // Slot 0 stays empty so that preparing is tried on both an empty slot and a filled one.
    r.setSharedMaterials({AssetRef<Material>(), body()});
    // The version stands for what is drawn: preparing must leave it alone, while the first request
    // for an instance must change it.
    const std::uint32_t version = r.materialsVersion();
    r.prepareMaterials();
    EXPECT_EQ(r.materialsVersion(), version) << "nothing drawn changes";
    EXPECT_EQ(&r.drawnMaterial(1), body()) << "still drawn with the shared asset";
    // Changed between the making and the first use: the instance is a copy of the asset as it is then.
    body()->setColor("_BaseColor", kGreen);
    body()->disableKeyword("_EMISSION");
    // The first request copies the asset's values at this moment. Values taken back in
    // prepareMaterials() would lack the green and still have the emission keyword as the file set
    // it.
    Material* own = r.material(1);
    EXPECT_NE(own, body());
    EXPECT_EQ(own->color("_BaseColor"), kGreen);
    EXPECT_FALSE(own->isKeywordEnabled("_EMISSION"));
    EXPECT_EQ(r.material(0)->mainColor(), Color::white()) << "an empty slot gets a copy of the default";
    EXPECT_NE(r.materialsVersion(), version);
    // Makes the instance differ from the green asset, so a second prepareMaterials() that copied
    // the values again would show.
    own->setColor("_BaseColor", Color::black());
    EXPECT_EQ(body()->color("_BaseColor"), kGreen);
    r.prepareMaterials(); // instances in use stay as they are
    EXPECT_EQ(r.material(1), own);
    EXPECT_EQ(own->color("_BaseColor"), Color::black());
}

TEST_F(MeshRendererTest, SlotsWithoutMaterialsDrawTheDefaultAndGetInstancesOfIt) {
    GameObject& o = t->createObject("Bare");
    auto& r = o.addComponent<MeshRenderer>();
    r.mesh = t->assets().load<Mesh>("mesh:bevelBox");
    // The mesh has two sub-meshes but no materials were set, so both slots fall back to the
    // engine's default. Comparing addresses shows it is that very material and not a copy.
    EXPECT_EQ(&r.drawnMaterial(0), &defaultMaterial(t.engine()));
    EXPECT_EQ(&r.drawnMaterial(1), &defaultMaterial(t.engine()));
    r.setSharedMaterials({AssetRef<Material>(), body()});
    // The default serves every empty slot in the engine, so the paint has to land in an instance
    // and leave the default white.
    r.material(0)->setColor("_BaseColor", kGreen);
    EXPECT_EQ(defaultMaterial(t.engine()).mainColor(), Color::white());
    // A slot beyond the list gives null, which callers have to check for.
    EXPECT_EQ(r.material(5), nullptr);
}

TEST_F(MeshRendererTest, BoundsOfARotatedScaledBoxAreItsWorldBoxAndFollowTheParent) {
    GameObject& parent = t->createObject("Parent");
    GameObject& o = t->createObject("Box", &parent.transform());
    auto& r = o.addComponent<MeshRenderer>();
    r.mesh = t->assets().load<Mesh>("mesh:box");
    o.transform().setLocalPosition({1, 2, 3});
    // On a box of size 1 this gives half sizes of 1, 0.5 and 2.
    o.transform().setLocalScale({2, 1, 4});

    struct Case {
        float yaw;
        Vec3 extents;
    };
    // At 45 degrees both horizontal half sizes add up in x and in z: (1 + 2) * 0.7071, about
    // 2.121. At 90 degrees they simply trade places.
    const float diag = 0.5f * (2 + 4) * std::sqrt(0.5f);
    for (const Case& c : {Case{0, {1, 0.5f, 2}}, Case{90, {2, 0.5f, 1}}, Case{45, {diag, 0.5f, diag}}}) {
        o.transform().setLocalEulerAngles({0, c.yaw, 0});
        const Bounds b = r.bounds();
        EXPECT_NEAR(b.center.x, 1, 1e-5f);
        EXPECT_NEAR(b.center.y, 2, 1e-5f);
        EXPECT_NEAR(b.center.z, 3, 1e-5f);
        EXPECT_NEAR(b.extents.x, c.extents.x, 1e-4f) << "yaw " << c.yaw;
        EXPECT_NEAR(b.extents.y, c.extents.y, 1e-4f) << "yaw " << c.yaw;
        EXPECT_NEAR(b.extents.z, c.extents.z, 1e-4f) << "yaw " << c.yaw;
    }
    // Tipped 90 degrees about x the 4-long side stands up.
    o.transform().setLocalEulerAngles({90, 0, 0});
    // The half size of 2 along z now counts in y, and the 0.5 along y counts in z.
    EXPECT_NEAR(r.bounds().extents.y, 2, 1e-4f);
    EXPECT_NEAR(r.bounds().extents.z, 0.5f, 1e-4f);

    parent.transform().setPosition({10, 0, 0});
    parent.transform().setLocalScale({0.5f, 0.5f, 0.5f});
    // The local x of 1 is halved by the parent's scale and shifted by 10, giving 10.5. The box is
    // still tipped, so its y half size of 2 becomes 1.
    EXPECT_NEAR(r.bounds().center.x, 10.5f, 1e-4f) << "a moved parent moves the bounds";
    EXPECT_NEAR(r.bounds().extents.y, 1, 1e-4f);
}

TEST_F(MeshRendererTest, SceneFilesNameMeshesAndMaterialsAndUnknownMeshesAreErrors) {
    std::vector<LoadError> errors;
    // Stops on failure, because the next line uses the found object without checking it.
    ASSERT_TRUE(SceneLoader::loadScene(t.engine(), "scenes/block.json", errors));
    auto* r = t->find("Block")->getComponent<MeshRenderer>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->mesh->subMeshCount(), 2u);
    ASSERT_EQ(r->sharedMaterials().size(), 2u);
    EXPECT_TRUE(r->sharedMaterial(0)->isKeywordEnabled("_EMISSION"));

    // Here the errors are the return value. The first must carry both the name that failed and the
    // names that would have worked.
    const auto check = SceneLoader::checkScene(t.engine(), "scenes/unknown_mesh.json");
    ASSERT_FALSE(check.empty());
    EXPECT_NE(check[0].text().find("mesh:teapot"), std::string::npos) << check[0].text();
    EXPECT_NE(check[0].text().find("mesh:bevelBox"), std::string::npos)
        << "the error lists the meshes there are";
}

TEST_F(MeshRendererTest, OnlyEnabledRenderersOnActiveObjectsInViewAreDrawn) {
    GameObject& camObject = t->createObject("Camera");
    camObject.setTag("MainCamera");
    // The unrotated camera looks along +z, so blocks at the origin lie 10 ahead of it and the one
    // at z = -30 lies 20 behind.
    camObject.transform().setPosition({0, 0, -10});
    camObject.addComponent<Camera>();
    MeshRenderer& seen = block("Seen");
    MeshRenderer& disabled = block("Disabled");
    MeshRenderer& hidden = block("Hidden");
    MeshRenderer& behind = block("Behind");
    behind.transform().setPosition({0, 0, -30});
    disabled.setEnabled(false);
    hidden.gameObject().setActive(false);

    t.frames(1);
    const RenderFrame& f = t->subsystem<RenderSystem>()->lastFrame();
    // The disabled renderer and the one on the inactive object count neither as drawn nor as
    // culled; the single culled one is the block behind the camera.
    EXPECT_EQ(f.stats.renderers, 1);
    EXPECT_EQ(f.stats.culled, 1);
    ASSERT_EQ(f.opaque.size(), 2u) << "one draw per sub-mesh";
    EXPECT_EQ(f.opaque[0].material, seen.sharedMaterial(0));
    EXPECT_EQ(f.opaque[1].material, seen.sharedMaterial(1));

    disabled.setEnabled(true);
    hidden.gameObject().setActive(true);
    t->destroy(seen.gameObject());
    t.frames(2); // the removal takes effect once the frame that asked for it is drawn
    // The two switched back on are drawn, the destroyed one is gone and the one behind is still
    // culled. `seen` must not be used after the destroy.
    EXPECT_EQ(t->subsystem<RenderSystem>()->lastFrame().stats.renderers, 2);
}

// The gather keeps what it culled for still renderers under a still view; whatever changes the
// answer (the renderer or the camera moving, the mesh going) is seen at once.
TEST_F(MeshRendererTest, CullingFollowsEveryChangeOfRendererAndView) {
    GameObject& camObject = t->createObject("Camera");
    camObject.setTag("MainCamera");
    camObject.transform().setPosition({0, 0, -10});
    camObject.addComponent<Camera>();
    MeshRenderer& r = block("Box");
    r.castShadows = false;
    // Each call runs one frame, so a call with no change before it may be answered from kept
    // results, while a call after a change must not be.
    const auto drawn = [&] {
        t.frames(1);
        return t->subsystem<RenderSystem>()->lastFrame().stats.renderers;
    };
    ASSERT_EQ(drawn(), 1);
    EXPECT_EQ(drawn(), 1) << "still";

    r.transform().setPosition({0, 0, -30});
    EXPECT_EQ(drawn(), 0) << "moved behind the camera";
    r.transform().setPosition({0, 0, 0});
    EXPECT_EQ(drawn(), 1);

    // Only the camera moves here, to 10 past the box while still looking along +z. A kept answer
    // tied to the renderer's placement alone would wrongly stay at 1.
    camObject.transform().setPosition({0, 0, 10});
    EXPECT_EQ(drawn(), 0) << "the camera moved past it";
    camObject.transform().setPosition({0, 0, -10});
    EXPECT_EQ(drawn(), 1);

    // Place and mesh change together, and either is enough for a count of 0. The step that follows
    // restores both at once, and the box must then be judged anew.
    r.transform().setPosition({0, 0, -30});
    r.mesh = nullptr;
    EXPECT_EQ(drawn(), 0);
    r.mesh = t->assets().load<Mesh>("mesh:bevelBox");
    r.transform().setPosition({0, 0, 0});
    EXPECT_EQ(drawn(), 1);
    EXPECT_NEAR(t->subsystem<RenderSystem>()->lastFrame().opaque.front().viewDepth, 10, 1e-3f)
        << "depth along the view is taken afresh";
}

// A moved box keeps what it was judged to be while it cannot have crossed a plane of the view or
// of the shadow volume. Boxes drifting, turning and growing back and forth across both volumes'
// faces, by steps small and large, under a camera that keeps still, moves a while and stops, must
// be drawn and cast exactly as judging each afresh says.
TEST_F(MeshRendererTest, MovedBoxesAreDrawnAndCastAsJudgingThemAfreshSays) {
    GameObject& camObject = t->createObject("Camera");
    camObject.setTag("MainCamera");
    camObject.transform().setPosition({0, 4, -12});
    camObject.transform().setEulerAngles({15, 0, 0});
    camObject.addComponent<Camera>();
    GameObject& sun = t->createObject("Sun");
    sun.transform().setEulerAngles({50, 30, 0});
    // Short compared with the boxes' spread from z = -14 to 30, so boxes can lie beyond the shadow
    // volume's reach.
    sun.addComponent<Light>().shadowDistance = 12;
    // Amounts are per frame: `step` in world units, `turn` in degrees about y, `grow` added to the
    // scale on each axis. Over the 80 frames one way, the box starting at z = 20 with a step of
    // 0.11 reaches 28.8, and a grow of 0.01 takes the scale from 1 to 1.8.
    struct Drift {
        Vec3 from, step;
        float turn, grow;
    };
    const Drift drifts[] = {
        {{-9, 0, 0}, {0.05f, 0, 0}, 0, 0},          // slowly into view through the left face
        {{9, 0, 0}, {-0.003f, 0, 0.001f}, 1, 0},    // creeping, turning, at the right face
        {{0, 0, -14}, {0, 0, 0.2f}, 0, 0},          // through the near face
        {{0, 0, 20}, {0, 0, 0.11f}, 2, 0},          // out past the shadow volume's reach
        {{2, 9, 5}, {0, -0.07f, 0}, 0, 0.004f},     // down through the top face, growing
        {{-3, 0, 8}, {0.4f, 0, -0.3f}, 7, 0},       // big steps
        {{6, -1, 30}, {-0.02f, 0, 0}, 0.3f, 0.01f}, // far off, growing into the shadow volume
    };
    std::vector<MeshRenderer*> boxes;
    for (const Drift& d : drifts) {
        MeshRenderer& r = block("Box");
        r.transform().setPosition(d.from);
        boxes.push_back(&r);
    }
    // Held across all the frames, which relies on lastFrame() naming the same object each time
    // with its contents renewed.
    const RenderFrame& f = t->subsystem<RenderSystem>()->lastFrame();
    int changes = 0;
    std::vector<bool> seenBefore(boxes.size()), castBefore(boxes.size());
    for (int frame = 0; frame < 160; ++frame) {
        // Back and forth, so boxes leave and come back; for a while the camera moves too.
        const float way = frame < 80 ? 1.0f : -1.0f;
        // Frames 40 to 49 move the camera's x from 0.05 to 0.5 in steps of 0.05; afterwards it
        // stays at 0.5. That covers a still view, a moving one and one that has just stopped.
        if (frame >= 40 && frame < 50) camObject.transform().setPosition({0.05f * float(frame - 39), 4, -12});
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            Transform& tr = boxes[i]->transform();
            tr.setPosition(tr.position() + drifts[i].step * way);
            tr.setLocalEulerAngles(tr.localEulerAngles() + Vec3(0, drifts[i].turn * way, 0));
            tr.setLocalScale(tr.localScale() + Vec3(drifts[i].grow * way));
        }
        t.frames(1);
        // Built after the frame has run, from the matrices that frame recorded, so the boxes are
        // judged against the same volumes the gather used.
        const FrustumPair judge(Frustum::fromMatrix(f.viewProjection),
                                Frustum::fromMatrix(f.lightViewProjection));
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            const Mat4& model = boxes[i]->transform().localToWorldMatrix();
            // Finds a box's draws by its model matrix, compared exactly. This only works while no
            // two boxes share the same placement.
            const auto has = [&](const std::vector<MeshDraw>& list) {
                return std::any_of(list.begin(), list.end(),
                                   [&](const MeshDraw& d) { return d.model == model; });
            };
            const FrustumPair::Inside inside = judge.intersects(boxes[i]->bounds());
            // Looks in both lists, so the result does not depend on whether a material counts as
            // opaque or transparent.
            const bool seen = has(f.opaque) || has(f.transparent), cast = has(f.shadowCasters);
            ASSERT_EQ(seen, inside.a) << "box " << i << " at frame " << frame;
            // In a frame without shadows nothing may be in the caster list, whatever the light's
            // matrix says.
            ASSERT_EQ(cast, f.shadows && inside.b) << "box " << i << " at frame " << frame;
            // Frame 0 is left out because the earlier answers start as false, and a box visible
            // from the start would count as a change.
            changes += frame > 0 && (seen != seenBefore[i] || cast != castBefore[i]);
            seenBefore[i] = seen;
            castBefore[i] = cast;
        }
    }
    EXPECT_GE(changes, 10) << "boxes must cross the faces for the test to mean anything";
}

// The gather keeps, per shown renderer, its box and what its first slot draws with; each step below
// changes one of them without touching the others, and the next frame must draw what is there now.
TEST_F(MeshRendererTest, DrawsFollowEveryChangeOfSlotsPlacementAndTheShownList) {
    GameObject& camObject = t->createObject("Camera");
    camObject.setTag("MainCamera");
    camObject.transform().setPosition({0, 0, -10});
    camObject.addComponent<Camera>();
    GameObject& holder = t->createObject("Holder");
    MeshRenderer& a = block("A");
    // With a parent in between, A can later be moved without writing to its own transform.
    a.transform().setParent(&holder.transform());
    MeshRenderer& b = block("B");
    b.transform().setPosition({1, 0, 0});
    // The reverse of A's order, so the material in slot 0 tells which of the two renderers a draw
    // came from.
    b.setSharedMaterials({body(), glow()});
    const RenderFrame& f = t->subsystem<RenderSystem>()->lastFrame();
    // Runs a frame and lists the first slot's material of each drawn renderer in draw order, so
    // one comparison covers what is drawn, with which material and in what sequence.
    const auto firstDraws = [&] {
        t.frames(1);
        std::vector<const Material*> out;
        for (const MeshDraw& d : f.opaque)
            if (d.subMesh == 0) out.push_back(d.material);
        return out;
    };
    using List = std::vector<const Material*>;
    ASSERT_EQ(firstDraws(), (List{glow(), body()}));

    a.setSharedMaterials({body(), glow()});
    EXPECT_EQ(firstDraws(), (List{body(), body()})) << "shared materials replaced";
    // Taking an instance changes the pointer but not the look, so the next check has to compare
    // addresses.
    const Material* own = a.material(0);
    ASSERT_NE(own, body());
    EXPECT_EQ(firstDraws(), (List{own, body()})) << "own instances taken";
    a.setSharedMaterial(glow());
    EXPECT_EQ(firstDraws(), (List{glow(), body()})) << "instances dropped with the shared list";

    holder.transform().setPosition({0, 0, -30});
    EXPECT_EQ(firstDraws(), (List{body()})) << "the parent took A behind the camera";
    holder.transform().setPosition({0, 0, 0});
    a.setEnabled(false);
    EXPECT_EQ(firstDraws(), (List{body()})) << "B took A's place in the list";
    ASSERT_EQ(f.opaque.size(), 2u);
    // B stands at x = 1 and A at the origin, so a box kept from A's old place in the list would
    // show as the wrong matrix.
    EXPECT_EQ(f.opaque[0].model, b.transform().localToWorldMatrix());
    a.setEnabled(true);
    EXPECT_EQ(firstDraws(), (List{body(), glow()})) << "A shown again, after B";
    // B's two sub-meshes take draws 0 and 1, so A's first draw is number 2.
    EXPECT_EQ(f.opaque[2].model, a.transform().localToWorldMatrix());
}
