/*
 * Moves a car in fixed physics steps while the level is in its running stage. The distance to the
 * courier is tested anew in each step, so the car halts again when the courier is out of range.
 */
#include "game/run/carObstacle.hpp"

#include "game/flow/levelManager.hpp"
#include "game/run/NearnessTest.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"

// The table is static because the returned span only points at it and must stay valid after the
// call.
std::span<const platform::EnumEntry> enumEntries(carObstacle::CarType) {
    static const platform::EnumEntry table[] = {{"STABLE", 0}, {"MOVING", 1}};
    return table;
}

void carObstacle::reflect(platform::TypeBuilder<carObstacle>& t) {
    t.field("carType", &carObstacle::carType)
        .field("speed", &carObstacle::speed)
        .field("moveStartDistance", &carObstacle::moveStartDistance)
        .field("playerMask", &carObstacle::playerMask)
        .op("move", &carObstacle::move);
}

void carObstacle::fixedUpdate() {
    if (carType != CarType::MOVING) return;
    const levelManager* level = levelManager::instance.get();
    if (level && level->currentLevel == levelManager::LevelType::RUNNING) move();
}

void carObstacle::move() {
    if (!courierWithin(engine(), transform().position(), moveStartDistance, playerMask)) return;
    // Scaled by the fixed step: speed 5 with a step of 0.02 s moves the car 0.1 units.
    transform().translate(platform::Vec3(0, 0, -speed * engine().time().fixedDeltaTime));
}
