/*
 * Turns the first trigger entry by an object with interactors into the end of the run. One call
 * does it all in a fixed order: the interactors are told, the crowd's animation plays, the camera
 * is detached, OnFinished runs and the panel's routine starts. `_crossed` guards the sequence, so
 * it runs once.
 */
#include "kit/track/FinishLine.hpp"

#include "kit/battle/IInteractor.hpp"
#include "kit/modifiers/AnimationModifiable.hpp"
#include "kit/modifiers/AnimationModifier.hpp"
#include "kit/tweening/TweeningHelper.hpp"
#include "platform/camera/CameraBrain.hpp"
#include "platform/camera/VirtualCamera.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/physics/Collider.hpp"

namespace Vantor {

void FinishLine::reflect(platform::TypeBuilder<FinishLine>& t) {
    t.field("_panel", &FinishLine::_panel)
        .field("_panelDelay", &FinishLine::_panelDelay)
        .field("_celebrationAnimationName", &FinishLine::_celebrationAnimationName)
        .field("_cameraCentreDuration", &FinishLine::_cameraCentreDuration)
        .field("OnFinished", &FinishLine::OnFinished)
        .field("_crossed", &FinishLine::_crossed);
}

void FinishLine::awake() {
    // The line is crossed in play: the panel's routine is made now and started then.
    showPanel_ = Co_ShowPanel();
}

void FinishLine::onTriggerEnter(platform::Collider& other) {
    if (_crossed) return;
    // Clearing keeps the room reserved in the constructor. The interactors are gathered before one
    // is called, so a call that changes the object's components cannot disturb the walk over them.
    crossing_.clear();
    for (const auto& c : other.gameObject().components())
        if (c && !c->isRemovalPending())
            if (auto* interactor = dynamic_cast<Interfaces::IInteractor*>(c.get()))
                crossing_.push_back(interactor);
    // Something without interactors leaves `_crossed` false, and the line still waits for its
    // runner.
    if (crossing_.empty()) return;
    _crossed = true;
    for (Interfaces::IInteractor* interactor : crossing_)
        interactor->OnInteractionBegin();
    Celebrate(other.gameObject());
    CentreCamera();
    platform::log::info("track complete");
    OnFinished.invoke();
    // The routine made in awake is moved out and used up here; a new one is made if none is held.
    startRoutine(showPanel_.valid() ? std::move(showPanel_) : Co_ShowPanel());
}

void FinishLine::Celebrate(platform::GameObject& runner) {
    if (_celebrationAnimationName.empty()) return;
    auto* modifier = runner.getComponent<GenericModifiers::AnimationModifier>();
    if (!modifier) return;
    for (const auto& receiver : modifier->EffectReceivers)
        if (Modifiables::AnimationModifiable* r = receiver.get())
            if (r->gameObject().activeInHierarchy()) r->Play(_celebrationAnimationName);
}

void FinishLine::CentreCamera() {
    if (_cameraCentreDuration <= 0) return;
    auto* brain = engine().subsystem<platform::CameraBrain>();
    platform::VirtualCamera* camera = brain ? brain->liveCamera() : nullptr;
    if (!camera || !camera->follow) return;
    // The camera keeps the offset it had from the runner's lane, now from the line's centre.
    platform::Transform& pose = camera->transform();
    platform::Vec3 target = pose.position();
    // With the line at x 0, the runner at 2 and the camera at 2.5, the target is 2.5 + 0 - 2 =
    // 0.5. Height and depth stay as they were at the crossing. The followed object is read here,
    // so `follow` may be cleared only afterwards, and it is cleared before the tween so that the
    // two do not both steer the camera.
    target.x += transform().position().x - camera->follow->transform().position().x;
    camera->follow = nullptr;
    Tweening::TweeningHelper::Move(pose, target, _cameraCentreDuration, platform::Ease::InOutSine)
        .setLink(camera->gameObject());
}

platform::Routine FinishLine::Co_ShowPanel() {
    co_await platform::WaitForSeconds{_panelDelay};
    if (platform::GameObject* panel = _panel.get()) panel->setActive(true);
}

} // namespace Vantor
