/*
 * Turns a collision between this member and one without a killer into two Depopulate calls, the
 * other side first. The member beside this component is looked up once in awake and serves as the
 * near side of each later collision.
 */
#include "kit/collectables/PopulatedEntityKiller.hpp"

#include "kit/collectables/ShownMember.hpp"
#include "kit/population/PopulatedEntity.hpp"
#include "kit/population/PopulationManagerBase.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/physics/Collider.hpp"

namespace Vantor::PopulatedEntity {

void PopulatedEntityKiller::reflect(platform::TypeBuilder<PopulatedEntityKiller>& t) {
    t.field("_populatedEntity", &PopulatedEntityKiller::_populatedEntity);
}

void PopulatedEntityKiller::awake() {
    _populatedEntity = gameObject().getComponent<PopulatedEntity>();
}

void PopulatedEntityKiller::onCollisionEnter(const platform::Collision& collision) {
    // The struck collider's object is preferred; the collision's own object serves only when there
    // is no collider.
    platform::GameObject* otherObject =
        collision.collider ? &collision.collider->gameObject() : collision.gameObject;
    if (!otherObject) return;
    if (otherObject->getComponent<PopulatedEntityKiller>()) return;
    PopulatedEntity* other = otherObject->getComponent<PopulatedEntity>();
    if (!other) return;
    PopulatedEntity* self = _populatedEntity.get();
    // Either side may already have been traded against someone else in this physics step.
    if (!self || !isShownMember(*self) || !isShownMember(*other)) return;
    // The owner needs no null check here, because isShownMember is false for a member without one.
    other->PopulationManagerBase()->Depopulate(*other);
    if (PopulationManagers::PopulationManagerBase* owner = self->PopulationManagerBase())
        owner->Depopulate(*self);
}

} // namespace Vantor::PopulatedEntity
