/*
 * Checks the level's stage each frame until it is RUNNING, activates the listed objects and then
 * does nothing more.
 */
#include "game/run/RunStageVisibility.hpp"

#include "game/flow/levelManager.hpp"
#include "platform/core/GameObject.hpp"

void RunStageVisibility::reflect(platform::TypeBuilder<RunStageVisibility>& t) {
    t.field("objects", &RunStageVisibility::objects).field("shown", &RunStageVisibility::shown);
}

void RunStageVisibility::update() {
    if (shown) return;
    const levelManager* level = levelManager::instance.get();
    if (!level || level->currentLevel != levelManager::LevelType::RUNNING) return;
    // Set once and not cleared here, so an object switched off later is not switched on again.
    shown = true;
    for (const platform::Ref<platform::GameObject>& o : objects)
        if (platform::GameObject* p = o.get()) p->setActive(true);
}
