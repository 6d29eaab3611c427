#pragma once
// A track obstacle that takes the members running into it. `Kill` hides the member; `Abyss` also
// drops a free copy of its visuals that falls under gravity for 3 s. With a limited life the obstacle
// removes itself after `_hitCountBeforeDestroyed` members and takes no more in the meantime (even
// inside the physics step in which its removal was requested).

#include "kit/collectables/ObstacleType.hpp"
#include "platform/core/Component.hpp"
#include "platform/physics/PhysicsListeners.hpp"

namespace Vantor::PopulatedEntity {

class PopulatedEntity;

class PopulatedEntityObstacle : public platform::Component, public platform::TriggerListener {
public:
    ObstacleType _obstacleType = ObstacleType::Kill;
    bool _hasLimitedLife = false;
    int _hitCountBeforeDestroyed = 5;

    static constexpr float kFallingCopyLifetime = 3;

    static void reflect(platform::TypeBuilder<PopulatedEntityObstacle>& t);

    void start() override;
    void onTriggerEnter(platform::Collider& other) override;

private:
    void FeedKill(PopulatedEntity& entity);
    void FeedAbyss(PopulatedEntity& entity);
    platform::Routine Co_MakeRoomForPlayers();
};

} // namespace Vantor::PopulatedEntity
