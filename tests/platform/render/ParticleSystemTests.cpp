/*
 * Checks how particle systems emit, move, fade, stop and reach the renderer by stepping a test
 * engine a known time and comparing counts and positions with hand-worked values. The fixture
 * installs the render module and hands out systems that wait for play() and emit one burst; a test
 * overrides fields before playing. No time passes between the frames() and seconds() calls, so the
 * count right after play() is the burst itself.
 */
#include "support/TestEngine.hpp"

#include "platform/render/Camera.hpp"
#include "platform/render/ParticleSystem.hpp"
#include "platform/render/RenderModule.hpp"
#include "platform/render/RenderSystem.hpp"

#include <gtest/gtest.h>

using namespace platform;
using testing_support::TestEngine;

namespace {
class ParticleTest : public ::testing::Test {
protected:
    void SetUp() override { installRender(t.engine()); }
    // One burst of 20 and no steady rate keep the counts exact, and the shared 0.5 s lifetime
    // makes a burst vanish together.
    ParticleSystem& effect(const std::string& name, Transform* parent = nullptr) {
        GameObject& o = t->createObject(name, parent);
        auto& p = o.addComponent<ParticleSystem>();
        p.playOnAwake = false;
        p.burstCount = 20;
        p.emissionRate = 0;
        p.startLifetime = 0.5f;
        return p;
    }
    TestEngine t;
};

// Copies the positions out, so the result can outlive the engine that held the particles.
std::vector<Vec3> positions(const ParticleSystem& p) {
    std::vector<Vec3> out;
    for (const auto& q : p.particles())
        out.push_back(q.position);
    return out;
}
} // namespace

TEST_F(ParticleTest, PlayBurstsHereAndInChildrenAndTheEffectEndsWhenItsParticlesFade) {
    ParticleSystem& root = effect("Root");
    ParticleSystem& child = effect("Child", &root.transform());
    child.burstCount = 5;
    root.play();
    EXPECT_EQ(root.particleCount(), 20);
    EXPECT_EQ(child.particleCount(), 5) << "play reaches the systems below";
    EXPECT_TRUE(root.isPlaying());

    t.seconds(0.3f);
    EXPECT_EQ(root.particleCount(), 20);
    EXPECT_TRUE(root.isPlaying());
    t.seconds(0.3f); // past the lifetime; the one-second cycle still runs but emits nothing more
    EXPECT_EQ(root.particleCount(), 0);
    // 0.3 + 0.3 + 0.5 = 1.1 s is past the one-second cycle, and with no particles left both
    // systems count as finished.
    t.seconds(0.5f);
    EXPECT_FALSE(root.isPlaying());
    EXPECT_FALSE(child.isPlaying());
}

TEST_F(ParticleTest, StopEndsEmissionButLetsParticlesLiveOut) {
    ParticleSystem& p = effect("Fountain");
    p.burstCount = 0;
    p.emissionRate = 60;
    p.loop = true;
    p.play();
    // Shorter than the 0.5 s lifetime, so nothing has died yet and the live count equals the
    // number emitted: 60 * 0.25 = 15, give or take one.
    t.seconds(0.25f);
    const int emitted = p.particleCount();
    EXPECT_NEAR(emitted, 15, 1) << "60 per second";
    p.stop();
    EXPECT_FALSE(p.isEmitting());
    t.frames(1);
    EXPECT_LE(p.particleCount(), emitted);
    EXPECT_GT(p.particleCount(), 0) << "particles already out fade on their own";
    // Longer than the lifetime, so even a particle emitted just before stop() is gone.
    t.seconds(0.6f);
    EXPECT_EQ(p.particleCount(), 0);
    EXPECT_FALSE(p.isPlaying());
}

TEST_F(ParticleTest, ParticlesFlyFromTheEmitterFadeAndFallWithGravity) {
    ParticleSystem& p = effect("Sparks");
    p.transform().setPosition({3, 4, 5});
    p.shape = ParticleShape::Cone;
    p.angle = 0; // straight along the object's forward
    p.radius = 0;
    p.startSpeed = 2;
    p.speedVariation = 0;
    p.gravityModifier = 1;
    p.transform().setEulerAngles({0, 90, 0}); // forward is +x
    p.play();
    t.frames(30); // half a second of 1/60 s frames
    ASSERT_EQ(p.particleCount(), 0) << "lifetime 0.5 s";
    // Outlives the next 30 frames, so the second burst can be measured in flight.
    p.startLifetime = 2;
    p.play();
    t.frames(30);
    ASSERT_EQ(p.particleCount(), 20);
    const auto& q = p.particles()[0];
    EXPECT_NEAR(q.position.x, 3 + 2 * 0.5f, 1e-3f);
    // The formula gives 4 - 1.226 = 2.774. Moving in 1/60 s steps can differ from it by about 0.5
    // * 9.81 * 0.5 / 60 = 0.04, hence the wider tolerance than on x and z.
    EXPECT_NEAR(q.position.y, 4 - 0.5f * 9.81f * 0.25f, 0.1f) << "falls under gravity";
    EXPECT_NEAR(q.position.z, 5, 1e-3f);
    const Color c = p.colorOf(q);
    EXPECT_NEAR(c.a, 0.75f, 0.01f)
        << "a quarter of the way through its life the default fade has a quarter gone";
}

TEST_F(ParticleTest, ASeededEngineRepeatsTheSameParticles) {
    auto run = [](std::uint64_t seed) {
        TestEngine e;
        installRender(e.engine());
        // Seeded before the system exists, so every random draw it makes comes from this seed.
        e->random().seed(seed);
        GameObject& o = e->createObject("Puff");
        auto& p = o.addComponent<ParticleSystem>();
        p.shape = ParticleShape::Sphere;
        p.burstCount = 10;
        e.frames(10);
        return positions(p);
    };
    EXPECT_EQ(run(7), run(7));
    EXPECT_NE(run(7), run(8));
}

TEST_F(ParticleTest, SceneBindingsPlayAndStopAndHiddenSystemsClearAndDoNotPlay) {
    ParticleSystem& p = effect("Bound");
    EXPECT_EQ(t->invokeOperation(p.gameObject(), "Play"), 1);
    EXPECT_EQ(p.particleCount(), 20);
    EXPECT_EQ(t->invokeOperation(p.gameObject(), "Stop"), 1);
    EXPECT_FALSE(p.isEmitting());
    // Hiding clears the particles at once; no frame runs before the check.
    p.gameObject().setActive(false);
    EXPECT_EQ(p.particleCount(), 0);
    p.play();
    EXPECT_FALSE(p.isPlaying()) << "a hidden system plays once it is shown";
    p.playOnAwake = true;
    p.gameObject().setActive(true);
    EXPECT_TRUE(p.isPlaying());
}

TEST_F(ParticleTest, VisibleParticlesAreGatheredBackToFront) {
    GameObject& cam = t->createObject("Camera");
    cam.setTag("MainCamera");
    cam.addComponent<Camera>();
    ParticleSystem& p = effect("Line");
    p.transform().setPosition({0, 0, 5});
    p.shape = ParticleShape::Cone;
    p.angle = 0;
    p.radius = 0;
    p.startSpeed = 4;
    p.speedVariation = 1; // speeds 0 to 8: particles strung along the view
    p.play();
    // 3 / 60 = 0.05 s at speeds up to 8 spreads the particles over z 5 to 5.4. A larger z is
    // farther from the camera, so back to front means z never rises along the list.
    t.frames(3);
    const auto& drawn = t->subsystem<RenderSystem>()->lastFrame().particles;
    ASSERT_EQ(drawn.size(), 20u);
    for (std::size_t i = 1; i < drawn.size(); ++i)
        EXPECT_GE(drawn[i - 1].position.z, drawn[i].position.z);
}
