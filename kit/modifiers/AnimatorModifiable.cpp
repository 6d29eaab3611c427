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
