/*
 * A hit clears canHit and zeroes a clock that update advances only while canHit is false, so the
 * trigger handler and update pass the obstacle between armed and disarmed.
 */
#include "game/run/ObstacleBehaviour.hpp"

#include "game/build/BuildManager.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/physics/Collider.hpp"

void ObstacleBehaviour::reflect(platform::TypeBuilder<ObstacleBehaviour>& t) {
    t.field("hitCheckableTime", &ObstacleBehaviour::hitCheckableTime)
        .field("currentTime", &ObstacleBehaviour::currentTime)
        .field("canHit", &ObstacleBehaviour::canHit);
}

void ObstacleBehaviour::update() {
    if (canHit) return;
    currentTime += engine().time().deltaTime;
    // Strictly greater: with hitCheckableTime 1 and frames of 0.25 s, four frames bring the clock
    // to 1.0 and the fifth rearms it.
    if (currentTime > hitCheckableTime) canHit = true;
}

void ObstacleBehaviour::onTriggerEnter(platform::Collider& other) {
    if (!other.gameObject().compareTag("Player") || !canHit) return;
    platform::log::info("here");
    if (BuildManager* build = BuildManager::instance.get()) build->destroySomeBlocks(2);
    canHit = false;
    currentTime = 0;
}
