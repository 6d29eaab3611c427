#pragma once
// The root of a runner: initialises the mover, the population pool and the modifiers on creation,
// turns input-channel events into movement, starts (and, when allowed, stops) forward running on
// press and release with the locomotion animation, and ticks the modifiers every frame. A battle
// pauses it through IInteractor.

#include "kit/battle/IInteractor.hpp"
#include "kit/input/InputChannelSO.hpp"
#include "kit/modifiers/ITickable.hpp"
#include "platform/core/Component.hpp"

#include <array>
#include <vector>

namespace platform {
class CharacterController;
}

namespace Vantor::PopulationManagers {
class PopulationManagerBase;
}

namespace Vantor::GenericModifiers {
class AnimatorModifier;
class AnimationModifier;
} // namespace Vantor::GenericModifiers

namespace Vantor::Locomotion {
class RunnerMover;
}

namespace Vantor {

class Player : public platform::Component, public Interfaces::IInteractor {
public:
    platform::Ref<Locomotion::RunnerMover> _runnerMover;
    platform::Ref<PopulationManagers::PopulationManagerBase> _populationManagerBase;
    platform::AssetRef<DataAssets::InputChannelSO> _inputChannelSO;
    int _startingEntityCount = 0;
    bool _useAnimator = false;
    /// Takes precedence over _useAnimator.
    bool _useAnimation = false;
    platform::Ref<GenericModifiers::AnimatorModifier> _animatorModifier;
    platform::Ref<GenericModifiers::AnimationModifier> _animationModifier;
    platform::Vec3 accelaration{0};
    platform::Vec3 lastVelocity{0};
    platform::Ref<platform::CharacterController> characterController;
    std::vector<platform::Ref<Interfaces::ITickable>> _tickables;

    static void reflect(platform::TypeBuilder<Player>& t);

    void OnInteractionBegin() override;
    void OnInteractionEnded() override;
    /// Samples the controller's acceleration over one physics step and logs it.
    void updateAccelaration();

    void awake() override;
    void onEnable() override;
    void start() override;
    void update() override;
    void onDisable() override;
    void onDestroy() override;

private:
    // What each of _tickables is as a tickable, found once per component (by its handle, which no
    // other component ever takes) instead of by a cross-cast every frame.
    std::vector<std::pair<platform::Handle, Interfaces::ITickable*>> _tickableCasts;
    std::array<platform::Connection, 3> _inputConnections; // while enabled
    void OnJoystickUpdate(platform::Vec2 obj);
    void OnTouchDown();
    void OnTouchUp();
    void PlayLocomotion(float movement);
};

} // namespace Vantor
