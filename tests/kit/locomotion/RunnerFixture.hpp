#pragma once
// A runner standing on a long floor: a character controller with its RunnerMover, and, when asked,
// a Player with a crowd, the two locomotion-animation modifiers and an input channel. Crowd members
// sit on a layer the runner's capsule passes through, as runner scenes set it up.

#include "kit/Kit.hpp"
#include "kit/input/InputChannelSO.hpp"
#include "kit/locomotion/Player.hpp"
#include "kit/locomotion/RunnerMover.hpp"
#include "kit/modifiers/AnimationModifier.hpp"
#include "kit/modifiers/AnimatorModifier.hpp"
#include "kit/population/CrowdManager.hpp"
#include "kit/population/PopulatedEntity.hpp"
#include "platform/core/Template.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/CharacterController.hpp"
#include "platform/physics/PhysicsModule.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/tween/TweenModule.hpp"
#include "support/TestEngine.hpp"

#include <functional>
#include <memory>

namespace kit_locomotion_tests {

using namespace platform;
using Vantor::Player;
using Vantor::DataAssets::InputChannelSO;
using Vantor::GenericModifiers::AnimationModifier;
using Vantor::GenericModifiers::AnimatorModifier;
using Vantor::Locomotion::RunnerMover;
using Vantor::PopulationManagers::CrowdManager;

constexpr int kMemberLayer = 8;
constexpr int kRunnerLayer = 9;
/// Where the capsule (height 2, centred on the object) rests on the floor, skin included.
constexpr float kStandingHeight = 1.08f;

/// Calls the mover once per frame with a fixed joystick value, as the channel would.
class MoveDriver : public Component {
public:
    Vec2 input{0};
    Ref<RunnerMover> mover;
    void update() override {
        if (RunnerMover* m = mover.get()) m->Move(input);
    }
};

struct RunnerFixture {
    testing_support::TestEngine t{testing_support::fixturesDir()};
    GameObject* floor = nullptr;
    GameObject* runner = nullptr;
    RunnerMover* mover = nullptr;
    CharacterController* controller = nullptr;
    // Only with a player:
    Player* player = nullptr;
    CrowdManager* crowd = nullptr;
    GameObject* organizingPoint = nullptr;
    AnimationModifier* animation = nullptr;
    AnimatorModifier* animator = nullptr;
    InputChannelSO* channel = nullptr;

    RunnerFixture() {
        installPhysics(t.engine());
        installTweens(t.engine());
        Vantor::registerKit(t.engine());
        t->subsystem<PhysicsWorld>()->setLayerCollision(kMemberLayer, kRunnerLayer, false);
        floor = &t->createObject("Floor");
        floor->transform().setPosition({0, -0.5f, 0});
        floor->addComponent<BoxCollider>().size = {60, 1, 600};
    }

    /// Builds the runner inactive, lets `configure` set fields before anything wakes, then shows it.
    void buildRunner(Vec3 position = {0, kStandingHeight, 0}, const std::function<void()>& configure = {}) {
        runner = &t->createObject("Runner");
        runner->setActive(false);
        runner->setLayer(kRunnerLayer);
        runner->transform().setPosition(position);
        controller = &runner->addComponent<CharacterController>();
        mover = &runner->addComponent<RunnerMover>();
        if (configure) configure();
        runner->setActive(true);
    }

    /// A runner with a Player, a crowd of `poolSize` (none shown before the scene starts), the two
    /// animation modifiers and a channel.
    void buildPlayer(int poolSize, int startingCount, const std::function<void()>& configure = {}) {
        channel = &static_cast<InputChannelSO&>(
            t->assets().add("kit/locomotion/channel.json", std::make_unique<InputChannelSO>()));
        buildRunner({0, kStandingHeight, 0}, [&] {
            GameObject& spawnRoot = t->createObject("Spawn Root", &runner->transform());
            spawnRoot.transform().setLocalPosition({0, -kStandingHeight, 0});
            organizingPoint = &t->createObject("Organizing Point", &runner->transform());
            organizingPoint->transform().setLocalPosition({0, -kStandingHeight, -1.5f});
            crowd = &runner->addComponent<CrowdManager>();
            crowd->maxPopulationCount = poolSize;
            crowd->populatedEntityPrefab = t->assets().load<Template>("kit/locomotion/member.json");
            crowd->instantiateRoot = &spawnRoot;
            crowd->CrowdOrganizingPoint = organizingPoint;
            animation = &runner->addComponent<AnimationModifier>();
            animator = &runner->addComponent<AnimatorModifier>();
            animator->_moveParameterName = "move";
            animator->_jumpParameterName = "jump";
            player = &runner->addComponent<Player>();
            player->_runnerMover = mover;
            player->_populationManagerBase = crowd;
            player->_inputChannelSO = channel;
            player->_startingEntityCount = startingCount;
            player->_animationModifier = animation;
            player->_animatorModifier = animator;
            if (configure) configure();
        });
    }

    float dt() { return t->time().deltaTime; }
    Vec3 position() const { return runner->transform().position(); }
};

} // namespace kit_locomotion_tests
