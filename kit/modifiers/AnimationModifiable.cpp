/*
 * Plays named legacy clips on one crowd member and keeps the choice when its visual changes.
 * Initialize begins with the default player and subscribes to the transformator on the same
 * object; each transformation then swaps the active player. The last name asked for is stored, so
 * a swap or a re-enable can play it again.
 */
#include "kit/modifiers/AnimationModifiable.hpp"

#include "platform/animation/Animation.hpp"
#include "platform/core/GameObject.hpp"

namespace Vantor::Modifiables {

void AnimationModifiable::reflect(platform::TypeBuilder<AnimationModifiable>& t) {
    t.field("_defaultAnimation", &AnimationModifiable::_defaultAnimation)
        .field("_transformator", &AnimationModifiable::_transformator)
        .field("_activeAnimation", &AnimationModifiable::_activeAnimation)
        .field("_playingAnimationName", &AnimationModifiable::_playingAnimationName)
        .op("Play", &AnimationModifiable::Play);
}

void AnimationModifiable::Initialize() {
    _activeAnimation = _defaultAnimation;
    _transformator = gameObject().getComponent<Interfaces::ITransformator>();
    // Without a transformator the default player stays the active one.
    if (Interfaces::ITransformator* transformator = _transformator.get())
        keepConnected(
            transformator->Transformed().connect(this, &AnimationModifiable::Transformator_Transformed));
}

void AnimationModifiable::Play(const std::string& animationName) {
    if (platform::Animation* animation = _activeAnimation.get()) animation->play(animationName);
    // Stored even when there is no active player, so the next swap or re-enable can still start
    // the clip.
    _playingAnimationName = animationName;
}

void AnimationModifiable::onEnable() {
    // A member shown again picks up what its crowd is playing now.
    if (!_playingAnimationName.empty())
        if (platform::Animation* animation = _activeAnimation.get()) animation->play(_playingAnimationName);
}

void AnimationModifiable::Transformator_Transformed(platform::GameObject* obj) {
    // A null object clears the active player; Play then only records the name.
    _activeAnimation = obj ? obj->getComponent<platform::Animation>() : nullptr;
    if (!_playingAnimationName.empty())
        if (platform::Animation* animation = _activeAnimation.get()) animation->play(_playingAnimationName);
}

} // namespace Vantor::Modifiables
