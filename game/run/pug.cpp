/*
 * Drives the dog in each physics step of a RUNNING level, measured against the level's player. The
 * first step with the courier inside seeZone starts the sideways slide and the look. Later steps
 * handle facing and running, the latter only within moveStartDistance.
 */
#include "game/run/pug.hpp"

#include "game/flow/levelManager.hpp"
#include "game/run/NearnessTest.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/tween/Tweens.hpp"

void pug::reflect(platform::TypeBuilder<pug>& t) {
    t.field("speed", &pug::speed)
        .field("moveStartDistance", &pug::moveStartDistance)
        .field("seeZone", &pug::seeZone)
        .field("playerMask", &pug::playerMask)
        .field("targetFound", &pug::targetFound)
        .op("move", &pug::move);
}

void pug::fixedUpdate() {
    const levelManager* level = levelManager::instance.get();
    if (level && level->currentLevel == levelManager::LevelType::RUNNING) move();
}

void pug::move() {
    const levelManager* level = levelManager::instance.get();
    platform::GameObject* courier = level ? level->player.get() : nullptr;
    if (!courier) return;
    platform::Transform& self = transform();
    const platform::Vec3 target = courier->transform().position();
    // targetFound lets the slide start once; it heads for the z the courier had at that moment and
    // does not follow later swerves.
    if (!targetFound && courierWithin(engine(), self.position(), seeZone, playerMask)) {
        platform::tw::moveZ(self, target.z, 3);
        targetFound = true;
        self.lookAt(target);
    }
    // Comes after lookAt so that it wins: with the dog at x 10 and the courier at 12, the fixed
    // heading replaces the look.
    if (self.position().x < target.x) self.setEulerAngles(platform::Vec3(0, -90, 0));
    if (courierWithin(engine(), self.position(), moveStartDistance, playerMask))
        self.translate(platform::Vec3(0, 0, speed * engine().time().fixedDeltaTime));
}
