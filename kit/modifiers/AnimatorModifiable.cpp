#include "kit/modifiers/AnimatorModifiable.hpp"

#include "platform/animation/Animator.hpp"
#include "platform/core/GameObject.hpp"

namespace Vantor::Modifiables {

void AnimatorModifiable::reflect(platform::TypeBuilder<AnimatorModifiable>& t) {
    t.field("_defaultAnimator", &AnimatorModifiable::_defaultAnimator)
        .field("_transformator", &AnimatorModifiable::_transformator)
        .field("_activeAnimator", &AnimatorModifiable::_activeAnimator)
        .field("_moveHash", &AnimatorModifiable::_moveHash)
        .field("_moveValue", &AnimatorModifiable::_moveValue)
        .op("SetTrigger", &AnimatorModifiable::SetTrigger);
}

void AnimatorModifiable::Initialize() {
    _activeAnimator = _defaultAnimator;
    _transformator = gameObject().getComponent<Interfaces::ITransformator>();
    if (Interfaces::ITransformator* transformator = _transformator.get())
        keepConnected(
            transformator->Transformed().connect(this, &AnimatorModifiable::Transformator_Transformed));
    BindWaitingModels();
}

void AnimatorModifiable::BindWaitingModels() {
    // The models of the other levels wait switched off, never played, until the member first
    // reaches them; binding their animators now keeps that moment, in the middle of play, from
    // building their state machines. Only once: later their state is their own.
    if (waitingModelsBound_) return;
    waitingModelsBound_ = true;
    for (platform::Animator* animator : gameObject().getComponentsInChildren<platform::Animator>(true))
        if (animator != _defaultAnimator.get() && !animator->gameObject().activeSelf()) animator->rebind();
}

void AnimatorModifiable::SetMove(int id, float value) {
    if (platform::Animator* animator = _activeAnimator.get()) animator->setFloat(id, value);
    _moveHash = id;
    _moveValue = value;
}

void AnimatorModifiable::SetFloat(int id, float value) {
    if (platform::Animator* animator = _activeAnimator.get()) animator->setFloat(id, value);
}

void AnimatorModifiable::SetTrigger(int id) {
    if (platform::Animator* animator = _activeAnimator.get()) animator->setTrigger(id);
}

void AnimatorModifiable::onEnable() {
    if (_moveHash != 0)
        if (platform::Animator* animator = _activeAnimator.get()) animator->setFloat(_moveHash, _moveValue);
}

void AnimatorModifiable::Transformator_Transformed(platform::GameObject* obj) {
    _activeAnimator = obj ? obj->getComponent<platform::Animator>() : nullptr;
    // Hash 0 means no move value was ever set, the same test the re-enable makes.
    if (_moveHash != 0)
        if (platform::Animator* animator = _activeAnimator.get()) animator->setFloat(_moveHash, _moveValue);
}

} // namespace Vantor::Modifiables
