#include "game/run/FinishLine.hpp"

#include "game/flow/ProgressionEvents.hpp"
#include "game/flow/levelManager.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/physics/Collider.hpp"

void FinishLine::reflect(platform::TypeBuilder<FinishLine>&) {}

void FinishLine::onTriggerEnter(platform::Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    // The courier's collider can enter again (a bounce, a second collider on it); the end sequence
    // opens the results panel and pays out, so it must run once.
    if (crossed_) return;
    crossed_ = true;
    if (levelManager* level = levelManager::instance.get()) level->startEndLevel();
    if (ProgressionEvents* events = ProgressionEvents::instance.get()) events->completeRunnerEvent();
}
