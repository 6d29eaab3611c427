/*
 * Reports the start and the completion of a level's build and runner stages to analytics. The four
 * event methods differ only in status and stage; all go through send, which adds the level name
 * and drops the event when the engine has no Services subsystem.
 */
#include "game/flow/ProgressionEvents.hpp"

#include "game/flow/GameData.hpp"
#include "platform/core/Engine.hpp"
#include "platform/services/Services.hpp"

platform::Ref<ProgressionEvents> ProgressionEvents::instance;

void ProgressionEvents::reflect(platform::TypeBuilder<ProgressionEvents>& t) {
    t.op("startBuildEvent", &ProgressionEvents::startBuildEvent)
        .op("completeBuildEvent", &ProgressionEvents::completeBuildEvent)
        .op("startRunnerEvent", &ProgressionEvents::startRunnerEvent)
        .op("completeRunnerEvent", &ProgressionEvents::completeRunnerEvent);
}

void ProgressionEvents::awake() {
    platform::claimPersistentSingleton(instance, this);
}

std::string ProgressionEvents::levelName() {
    const GameData* data = GameData::instance.get();
    // The name follows the count of completed levels, not the build index: the first level is
    // Level_0, and after three completions it is Level_3. Replaying a level keeps its name.
    return "Level_" + std::to_string(data ? data->gloabalLevelIndex : 0);
}

namespace {
void send(platform::Engine& engine, platform::ProgressionStatus status, std::string_view stage) {
    if (auto* services = engine.subsystem<platform::Services>())
        services->analytics().progressionEvent(status, ProgressionEvents::levelName(), stage);
}
} // namespace

void ProgressionEvents::startBuildEvent() {
    send(engine(), platform::ProgressionStatus::Start, "Stage_Build");
}

void ProgressionEvents::completeBuildEvent() {
    send(engine(), platform::ProgressionStatus::Complete, "Stage_Build");
}

void ProgressionEvents::startRunnerEvent() {
    send(engine(), platform::ProgressionStatus::Start, "Stage_Runner");
}

void ProgressionEvents::completeRunnerEvent() {
    send(engine(), platform::ProgressionStatus::Complete, "Stage_Runner");
}
