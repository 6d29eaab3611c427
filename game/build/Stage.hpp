#pragma once
// The level's current stage as the build components read it. A scene without a level controller
// is in the build stage, the stage every level starts in.

#include "game/flow/levelManager.hpp"

inline bool stageIsRunning() {
    const levelManager* lm = levelManager::instance.get();
    return lm && lm->currentLevel == levelManager::LevelType::RUNNING;
}

inline bool stageIsBuilding() {
    return !stageIsRunning();
}
