/*
 * Makes an object tagged Player fall when it enters the trigger and slides it to this object's
 * position over half a second.
 */
#include "game/run/sewer.hpp"

#include "game/run/PlayerLocomotion.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/tween/Tweens.hpp"

void sewer::reflect(platform::TypeBuilder<sewer>&) {}

void sewer::onTriggerEnter(platform::Collider& other) {
    platform::GameObject& entering = other.gameObject();
    if (!entering.compareTag("Player")) return;
    // An entering player without PlayerLocomotion skips the fall but is still pulled over the
    // hole.
    if (PlayerLocomotion* locomotion = entering.getComponent<PlayerLocomotion>()) locomotion->fall(1);
    platform::tw::move(entering.transform(), transform().position(), 0.5f);
    platform::log::info("herre");
}
