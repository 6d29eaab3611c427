/*
 * Shows, hides, moves and hops a single member. The physics state is switched lazily: Initialize
 * leaves the body kinematic, the first Move makes it dynamic, and the crowd manager freezes it
 * again through DisablePhysicsInteraction. Appear and Disappear share one scale tween and switch
 * the collider. The shown and hidden lists stay with the manager, so TakeHit reports to it, and a
 * crowd manager answers by calling Disappear.
 */
#include "kit/population/PopulatedEntity.hpp"

#include "kit/population/PopulationManagerBase.hpp"
#include "kit/tweening/TweeningHelper.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Transform.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/render/ParticleSystem.hpp"
#include "platform/tween/Tweens.hpp"

#include <glm/geometric.hpp>

namespace Vantor::PopulatedEntity {

using platform::Vec3;
using Tweening::TweeningHelper;

void PopulatedEntity::reflect(platform::TypeBuilder<PopulatedEntity>& t) {
    t.field("_rigidbody", &PopulatedEntity::_rigidbody)
        .field("_collider", &PopulatedEntity::_collider)
        .field("_visuals", &PopulatedEntity::_visuals)
        .field("_visibilityChangeDuration", &PopulatedEntity::_visibilityChangeDuration)
        .field("_disappearParticleEnabled", &PopulatedEntity::_disappearParticleEnabled)
        .field("_disappearParticle", &PopulatedEntity::_disappearParticle)
        .field("_appearParticleEnabled", &PopulatedEntity::_appearParticleEnabled)
        .field("_appearParticle", &PopulatedEntity::_appearParticle)
        .op("Appear", &PopulatedEntity::Appear)
        .op("Disappear", &PopulatedEntity::Disappear)
        .op("TakeHit", &PopulatedEntity::TakeHit)
        .op("DisablePhysicsInteraction", &PopulatedEntity::DisablePhysicsInteraction)
        .op("EnablePhysicsInteraction", &PopulatedEntity::EnablePhysicsInteraction)
        .op("ResetVisualRotation", &PopulatedEntity::ResetVisualRotation);
}

PopulationManagers::PopulationManagerBase* PopulatedEntity::PopulationManagerBase() const {
    return populationManagerBase_.get();
}

void PopulatedEntity::Initialize(PopulationManagers::PopulationManagerBase& manager) {
    populationManagerBase_ = &manager;
    DisablePhysicsInteraction();
    gameObject().setActive(false);
}

void PopulatedEntity::Appear() {
    // A shrink may still be running when a member is shown again; left alive, it would work
    // against the grow and could deactivate the object at its end.
    _scaleTween.kill();
    _scaleTween = TweeningHelper::ShowSmoothly(transform(), _visibilityChangeDuration);
    if (platform::Collider* c = _collider.get()) c->setEnabled(true);
    if (_appearParticleEnabled)
        if (platform::ParticleSystem* p = _appearParticle.get()) p->play();
}

void PopulatedEntity::Disappear() {
    _scaleTween.kill();
    _scaleTween = TweeningHelper::HideSmoothly(transform(), _visibilityChangeDuration);
    if (platform::Collider* c = _collider.get()) c->setEnabled(false);
    if (_disappearParticleEnabled)
        if (platform::ParticleSystem* p = _disappearParticle.get()) p->play();
}

void PopulatedEntity::TakeHit() {
    // The owner is asked instead of calling Disappear here, because its shown and hidden lists
    // must change together with the visuals.
    if (PopulationManagers::PopulationManagerBase* owner = PopulationManagerBase()) owner->Depopulate(*this);
}

void PopulatedEntity::Move(const platform::Transform& target, float moveSpeed, bool shouldRotate) {
    platform::Rigidbody* body = _rigidbody.get();
    if (!body) return;
    // Every member, every step while the crowd moves: only the first one finds it frozen (setting
    // the velocity below hands Bullet anything else written meanwhile).
    if (body->isKinematicBody()) EnablePhysicsInteraction();
    const Vec3 p = body->position();
    const Vec3 d = target.position() - p;
    // Kept squared for the range test: 0.04 is 0.2 times 0.2, so members at rest need no square
    // root.
    const float distanceSquared = glm::dot(d, d);
    Vec3 velocity(0);
    // Inside 0.2 units a member stands still, so the crowd's centre does not jitter around the point.
    if (distanceSquared >= 0.04f) {
        const float distance = std::sqrt(distanceSquared);
        // Unit direction times speed, whatever the distance: an offset of (3, 0, 4) has length 5,
        // so speed 2 gives (1.2, 0, 1.6).
        if (distance > 0.00001f) velocity = d / distance * moveSpeed;
    }
    body->setVelocity(velocity);
    // A member at rest has no direction of travel to face, so it keeps its last rotation.
    if (shouldRotate && glm::length(velocity) > 0.2f)
        if (platform::GameObject* v = _visuals.get())
            v->transform().lookAt(p + velocity, platform::math::kUp);
}

void PopulatedEntity::DisablePhysicsInteraction() {
    if (platform::Rigidbody* body = _rigidbody.get()) body->setKinematic(true);
}

void PopulatedEntity::EnablePhysicsInteraction() {
    if (platform::Rigidbody* body = _rigidbody.get()) body->setKinematic(false);
}

void PopulatedEntity::ResetVisualRotation() {
    if (platform::GameObject* v = _visuals.get()) v->transform().setRotation(platform::math::identity());
}

void PopulatedEntity::Jump(float jumpPower, float duration) {
    // Finishing the old hop puts the member back on its resting place before localPosition is read
    // below. Killing it at a height of 0.8 would make 0.8 the new landing height.
    if (_jumpTween.isActive()) _jumpTween.complete();
    _jumpTween = TweeningHelper::JumpLocal(transform(), transform().localPosition(), jumpPower, 1, duration)
                     .setEase(platform::Ease::Linear);
}

void PopulatedEntity::onDestroy() {
    // Both tweens act on this object's transform, so neither may outlive it.
    _scaleTween.kill();
    _jumpTween.kill();
}

} // namespace Vantor::PopulatedEntity
