/*
 * Wires a runner together and passes input on to it. The mover and the population manager are
 * initialised in awake, and the opening crowd is added later, in start. Joystick events drive
 * RunnerMover::Move directly, so the runner advances by those events and not by update, which only
 * ticks the tickables. Press and release switch forward running and choose the locomotion
 * animation.
 */
#include "kit/locomotion/Player.hpp"

#include "kit/locomotion/RunnerMover.hpp"
#include "kit/modifiers/AnimationModifier.hpp"
#include "kit/modifiers/AnimatorModifier.hpp"
#include "kit/modifiers/IInitializable.hpp"
#include "kit/population/PopulationManagerBase.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/physics/CharacterController.hpp"

namespace Vantor {

void Player::reflect(platform::TypeBuilder<Player>& t) {
    t.field("_runnerMover", &Player::_runnerMover)
        .field("_populationManagerBase", &Player::_populationManagerBase)
        .field("_inputChannelSO", &Player::_inputChannelSO)
        .field("_startingEntityCount", &Player::_startingEntityCount)
        .field("_useAnimator", &Player::_useAnimator)
        .field("_useAnimation", &Player::_useAnimation)
        .field("_animatorModifier", &Player::_animatorModifier)
        .field("_animationModifier", &Player::_animationModifier)
        .field("accelaration", &Player::accelaration)
        .field("lastVelocity", &Player::lastVelocity)
        .field("characterController", &Player::characterController)
        .field("_tickables", &Player::_tickables)
        .op("OnInteractionBegin", &Player::OnInteractionBegin)
        .op("OnInteractionEnded", &Player::OnInteractionEnded)
        .op("updateAccelaration", &Player::updateAccelaration);
}

void Player::awake() {
    if (Locomotion::RunnerMover* mover = _runnerMover.get()) mover->Initialize();
    // The manager is initialised before the modifiers because each of them receives it. Without a
    // manager the modifiers stay uninitialised.
    if (PopulationManagers::PopulationManagerBase* manager = _populationManagerBase.get()) {
        manager->Initialize();
        for (Interfaces::IInitializable* initializable :
             gameObject().getComponents<Interfaces::IInitializable>())
            initializable->Initialize(*manager);
    }
    // The field is reflected and may already hold entries; keeping them could tick the same
    // component twice.
    _tickables.clear();
    for (Interfaces::ITickable* tickable : gameObject().getComponents<Interfaces::ITickable>())
        _tickables.emplace_back(tickable);
    characterController = getComponent<platform::CharacterController>();
    // Starting from the current velocity keeps the first acceleration sample from measuring a jump
    // from zero.
    if (characterController) lastVelocity = characterController->velocity();
}

void Player::onEnable() {
    if (!_inputChannelSO) return;
    _inputConnections = {_inputChannelSO->JoystickUpdated.connect(this, &Player::OnJoystickUpdate),
                         _inputChannelSO->PointerDown.connect(this, &Player::OnTouchDown),
                         _inputChannelSO->PointerUp.connect(this, &Player::OnTouchUp)};
}

void Player::onDisable() {
    _inputConnections = {};
}

void Player::start() {
    if (PopulationManagers::PopulationManagerBase* manager = _populationManagerBase.get())
        manager->AddPopulation(_startingEntityCount);
}

void Player::update() {
    // The cache runs parallel to _tickables. A change of length resets every slot to an empty
    // handle and a null pointer, so each cast is made again.
    if (_tickableCasts.size() != _tickables.size()) _tickableCasts.assign(_tickables.size(), {});
    for (std::size_t i = 0; i < _tickables.size() && i < _tickableCasts.size(); ++i) {
        const platform::Handle h = _tickables[i].handle();
        // The handle is resolved before the cached pointer is used, so a component that is gone is
        // skipped instead of being called through a stale pointer.
        platform::Component* c = platform::Ref<platform::Component>::fromHandle(h).get();
        if (!c) continue;
        auto& [known, tickable] = _tickableCasts[i];
        // A slot whose component was replaced has a different handle and is cast anew. A failed
        // cast is cached as null too, so it is not retried every frame.
        if (!(known == h)) {
            known = h;
            tickable = dynamic_cast<Interfaces::ITickable*>(c);
        }
        if (tickable) tickable->Tick();
    }
}

void Player::onDestroy() {
    // The mover passes this on to its constrainer, which may still have a delayed call to cancel.
    if (Locomotion::RunnerMover* mover = _runnerMover.get()) mover->OnDestroying();
}

void Player::OnJoystickUpdate(platform::Vec2 obj) {
    if (Locomotion::RunnerMover* mover = _runnerMover.get()) mover->Move(obj);
}

void Player::OnTouchDown() {
    if (Locomotion::RunnerMover* mover = _runnerMover.get()) mover->TryStartMovement();
    PlayLocomotion(1);
}

void Player::OnTouchUp() {
    Locomotion::RunnerMover* mover = _runnerMover.get();
    // Idle plays only if the mover gave up forward movement. When release may not stop the runner,
    // it keeps running and so must its run animation.
    if (mover && mover->TryStopMovement()) PlayLocomotion(0);
}

// The callers pass 1 for running and 0 for standing. If _useAnimation is set but its modifier is
// missing, the animator is not tried instead.
void Player::PlayLocomotion(float movement) {
    if (_useAnimation) {
        if (GenericModifiers::AnimationModifier* modifier = _animationModifier.get())
            modifier->PlayLocomotion(movement);
    } else if (_useAnimator) {
        if (GenericModifiers::AnimatorModifier* modifier = _animatorModifier.get())
            modifier->PlayLocomotion(movement);
    }
}

void Player::OnInteractionBegin() {
    // Both are switched off: a disabled mover ignores Move, and disabling this component stops the
    // ticks and the handling of input.
    if (Locomotion::RunnerMover* mover = _runnerMover.get()) mover->setEnabled(false);
    setEnabled(false);
}

void Player::OnInteractionEnded() {
    if (Locomotion::RunnerMover* mover = _runnerMover.get()) mover->setEnabled(true);
    setEnabled(true);
}

void Player::updateAccelaration() {
    const platform::Vec3 velocity = characterController ? characterController->velocity() : platform::Vec3(0);
    // The divisor is one physics step whatever time has really passed, so this has to be called
    // once per step. A change from 0 to 0.3 over a step of 0.02 gives 15.
    accelaration = (velocity - lastVelocity) / engine().time().fixedDeltaTime;
    lastVelocity = velocity;
    platform::log::info(platform::math::toString(accelaration));
}

} // namespace Vantor
