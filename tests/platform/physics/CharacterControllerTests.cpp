// The character controller slides, lands, climbs steps, reports its velocity and pushes nothing.
#include "PhysicsTestScene.hpp"

using namespace physics_test;

namespace {

/// Moves its controller by a fixed displacement every frame, as a runner does from its update.
class Walker : public Component {
public:
    // A displacement in world units, not a velocity: nothing multiplies it by the frame time, so
    // 0.1 at the 60 frames per second of ControllerScene comes out as 6 units per second.
    Vec3 perFrame{0};
    // Overwritten by the next frame's move, so a test that reads it sees the latest frame and not
    // what was touched earlier.
    CharacterController::CollisionFlags last = CharacterController::CollidedNone;
    void update() override { last = getComponent<CharacterController>()->move(perFrame); }
};

// A runner over a floor whose top face is at y = 0. It hangs in the air at 1.2 and stays put until
// a test gives the walker a displacement, since perFrame starts at zero.
struct ControllerScene : PhysicsTestScene {
    ControllerScene() {
        box("Floor", Vec3(0, -0.5f, 0), Vec3(40, 1, 40));
        runner = &engine().createObject("Runner");
        runner->transform().setPosition(Vec3(0, 1.2f, 0));
        cc = &runner->addComponent<CharacterController>();
        // Walker looks the controller up on its own object and uses the result unchecked, so the
        // controller has to be there before the first frame runs.
        walker = &runner->addComponent<Walker>();
        // Frames at 60 per second, as the game runs.
        t.runner().setStepLength(1.0f / 60.0f);
    }
    GameObject* runner;
    CharacterController* cc;
    Walker* walker;
};

} // namespace

TEST(CharacterController, IsGroundedOnlyOnTheFloorAndRestsASkinAboveIt) {
    ControllerScene s;
    s.runner->transform().setPosition(Vec3(0, 4, 0));
    // Five frames take the runner from 4 to about 3.5, still in the air. The next sixty ask for 6
    // more units, far beyond the 3 or so down to the floor, so it has long been standing when
    // checked.
    s.walker->perFrame = Vec3(0, -0.1f, 0);
    s.steps(5);
    EXPECT_FALSE(s.cc->isGrounded()) << "still falling";
    s.steps(60);
    EXPECT_TRUE(s.cc->isGrounded());
    EXPECT_TRUE(s.walker->last & CharacterController::CollidedBelow);
    EXPECT_NEAR(s.runner->transform().position().y, 1.0f + s.cc->skinWidth, 0.01f);
    // The walker still asks for 0.1 downwards in this frame. The velocity is zero because it comes
    // from the distance covered, not from the distance asked for.
    EXPECT_NEAR(s.cc->velocity().y, 0.0f, 1e-3f) << "standing on the floor it no longer moves";
    s.walker->perFrame = Vec3(0, 0.1f, 0);
    s.steps(1);
    EXPECT_FALSE(s.cc->isGrounded()) << "moving up off the floor";
}

TEST(CharacterController, MeetsTheWorldFromItsVeryFirstMove) {
    PhysicsTestScene s;
    s.box("Floor", Vec3(0, -0.5f, 0), Vec3(10, 1, 10));
    GameObject& runner = s.engine().createObject("Runner");
    runner.transform().setPosition(Vec3(0, 1.5f, 0));
    CharacterController& cc = runner.addComponent<CharacterController>();
    // Called before any step has run, so the move itself has to find the floor. Unhindered it
    // would end at y = 0.5; stopping at 1 plus the skin shows that it was met.
    cc.move(Vec3(0, -1, 0));
    EXPECT_TRUE(cc.isGrounded());
    EXPECT_NEAR(runner.transform().position().y, 1.0f + cc.skinWidth, 0.01f);
}

TEST(CharacterController, SlidesAlongAWallAndReportsTheVelocityItActuallyHad) {
    ControllerScene s;
    s.box("Wall", Vec3(2.5f, 2, 0), Vec3(1, 4, 40));
    // The wall's near face is at x = 2. Ten frames bring the runner to x = 1, still free, which
    // gives the undisturbed velocity; the slight downward part lands it from 1.2 within the forty
    // frames.
    s.walker->perFrame = Vec3(0.1f, -0.01f, 0.1f);
    s.steps(10);
    EXPECT_NEAR(s.cc->velocity().x, 6.0f, 1e-3f) << "0.1 per frame at 60 frames per second";
    EXPECT_NEAR(s.cc->velocity().z, 6.0f, 1e-3f);
    s.steps(30);
    const Vec3 p = s.runner->transform().position();
    EXPECT_NEAR(p.x, 2.0f - s.cc->radius - s.cc->skinWidth, 0.01f) << "stopped a skin short of the wall";
    EXPECT_NEAR(p.z, 4.0f, 1e-3f) << "while sliding along it the whole way";
    EXPECT_TRUE(s.walker->last & CharacterController::CollidedSides);
    EXPECT_NEAR(s.cc->velocity().x, 0.0f, 1e-3f);
    EXPECT_NEAR(s.cc->velocity().z, 6.0f, 1e-3f);
    EXPECT_TRUE(s.cc->isGrounded());
}

TEST(CharacterController, ClimbsLowStepsAndIsStoppedByHighOnes) {
    ControllerScene s;
    s.box("Kerb", Vec3(3, 0.1f, 0), Vec3(2, 0.2f, 2));
    s.box("Ledge", Vec3(3, 0.3f, 6), Vec3(2, 0.6f, 2));
    s.walker->perFrame = Vec3(0, -0.05f, 0);
    s.steps(10);
    ASSERT_TRUE(s.cc->isGrounded());
    // Sixty frames of 0.05 cover 3 units, ending over the middle of the kerb, which spans x = 2 to
    // 4. Losing any ground at its edge would show in x. The downward part keeps the runner pressed
    // to whatever it stands on.
    s.walker->perFrame = Vec3(0.05f, -0.05f, 0);
    s.steps(60);
    EXPECT_NEAR(s.runner->transform().position().x, 3.0f, 0.01f);
    EXPECT_NEAR(s.runner->transform().position().y, 1.2f + s.cc->skinWidth, 0.02f) << "up on the kerb";

    s.runner->transform().setPosition(Vec3(0, 1.1f, 6));
    s.walker->perFrame = Vec3(0, -0.05f, 0);
    s.steps(10);
    s.walker->perFrame = Vec3(0.05f, -0.05f, 0);
    s.steps(60);
    EXPECT_LT(s.runner->transform().position().x, 2.0f - s.cc->radius + 0.01f) << "the ledge is too high";
    EXPECT_NEAR(s.runner->transform().position().y, 1.0f + s.cc->skinWidth, 0.02f);
}

TEST(CharacterController, DoesNotPushDynamicBodiesButTriggersItEntersHearOfIt) {
    ControllerScene s;
    GameObject& crate = s.box("Crate", Vec3(2, 0.5f, 0));
    Rigidbody& rb = s.body(crate);
    GameObject& gate = s.box("Gate", Vec3(0, 1, 3), Vec3(2, 2, 0.5f));
    gate.getComponent<BoxCollider>()->isTrigger = true;
    Ear& gateEar = s.ear(gate);
    Ear& runnerEar = s.ear(*s.runner);
    // The walker is still idle here, so the crate settles undisturbed before its position is
    // recorded; otherwise its own settling could pass for a push.
    s.steps(30);
    const Vec3 crateAt = crate.transform().position();
    s.walker->perFrame = Vec3(0.05f, -0.01f, 0);
    s.steps(60);
    EXPECT_LT(s.runner->transform().position().x, 1.5f - s.cc->radius + 0.01f)
        << "the crate stops the runner";
    EXPECT_NEAR(glm::distance(crate.transform().position(), crateAt), 0.0f, 1e-3f) << "and does not move";
    EXPECT_LT(glm::length(rb.velocity()), 1e-3f);
    EXPECT_TRUE(runnerEar.contacts.empty()) << "a controller is no rigid body";

    s.walker->perFrame = Vec3(0, -0.01f, 0.05f);
    s.steps(90);
    EXPECT_EQ(gateEar.triggers, (std::vector<std::string>{"Runner"}));
    EXPECT_EQ(runnerEar.triggers, (std::vector<std::string>{"Gate"}));
    EXPECT_GT(s.runner->transform().position().z, 4.0f) << "triggers do not block";
}
