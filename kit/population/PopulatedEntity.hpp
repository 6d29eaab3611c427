#pragma once
// One member of a population: a figure of a crowd or an item of a stack. Members are made once, when
// their manager builds its pool, and from then on only shown and hidden. A shown member grows in with
// a scale animation and collides; a hidden one shrinks out, stops colliding and rests as a kinematic
// body on an inactive object.

#include "platform/core/Component.hpp"
#include "platform/core/Handle.hpp"
#include "platform/core/Math.hpp"
#include "platform/tween/TweenHandle.hpp"

namespace platform {
class Collider;
class GameObject;
class ParticleSystem;
class Rigidbody;
class Transform;
} // namespace platform

namespace Vantor::PopulationManagers {
class PopulationManagerBase;
}

namespace Vantor::PopulatedEntity {

class PopulatedEntity : public platform::Component {
public:
    // Set on the entity template.
    platform::Ref<platform::Rigidbody> _rigidbody;
    platform::Ref<platform::Collider> _collider;
    platform::Ref<platform::GameObject> _visuals;
    float _visibilityChangeDuration = 0.5f;
    bool _disappearParticleEnabled = false;
    platform::Ref<platform::ParticleSystem> _disappearParticle;
    bool _appearParticleEnabled = false;
    platform::Ref<platform::ParticleSystem> _appearParticle;
    // Running animations (empty handles when none).
    platform::TweenHandle _scaleTween;
    platform::TweenHandle _jumpTween;

    static void reflect(platform::TypeBuilder<PopulatedEntity>& t);

    /// The manager whose pool this entity belongs to; null before Initialize or once it is gone.
    PopulationManagers::PopulationManagerBase* PopulationManagerBase() const;
    /// The visible model (turned to face the direction of travel).
    platform::GameObject* Visuals() const { return _visuals.get(); }

    /// Joins the pool of `manager`: kinematic and hidden.
    void Initialize(PopulationManagers::PopulationManagerBase& manager);
    /// Shown: grows in over `_visibilityChangeDuration`, collider on.
    void Appear();
    /// Hidden: shrinks out over `_visibilityChangeDuration` and then deactivates, collider off at once.
    void Disappear();
    /// Leaves the shown list through the owner (a hook for scene-wired events).
    void TakeHit();
    /// One physics step of a pull towards `target`: dynamic, constant speed straight at it, still
    /// inside 0.2 units; with `shouldRotate` the visuals face the direction of travel.
    void Move(const platform::Transform& target, float moveSpeed, bool shouldRotate);
    void DisablePhysicsInteraction();
    void EnablePhysicsInteraction();
    void ResetVisualRotation();
    /// One linear hop back onto the current local position; a hop still running snaps to its end first.
    void Jump(float jumpPower, float duration);

    void onDestroy() override;

private:
    platform::Ref<PopulationManagers::PopulationManagerBase> populationManagerBase_;
};

} // namespace Vantor::PopulatedEntity
