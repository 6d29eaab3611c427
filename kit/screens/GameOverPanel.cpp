#include "kit/screens/GameOverPanel.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"

namespace Vantor {

void GameOverPanel::reflect(platform::TypeBuilder<GameOverPanel>& t) {
    t.field("_activatable", &GameOverPanel::_activatable)
        .op("Show", &GameOverPanel::Show)
        .op("Restart", &GameOverPanel::Restart);
}

void GameOverPanel::Show() {
    startRoutine(Co_Show());
}

platform::Routine GameOverPanel::Co_Show() {
    co_await platform::WaitForSeconds{kShowDelay};
    platform::log::info("Panel showed");
    if (platform::GameObject* panel = _activatable.get()) panel->setActive(true);
    engine().time().timeScale = 0;
}

void GameOverPanel::Restart() {
    platform::SceneManager& scenes = engine().scenes();
    // A scene opened by path outside the build list has no index; it is reloaded by its path.
    if (scenes.activeBuildIndex() >= 0)
        scenes.loadScene(scenes.activeBuildIndex());
    else if (!scenes.activeScenePath().empty())
        scenes.loadScenePath(scenes.activeScenePath());
    engine().time().timeScale = 1;
}

} // namespace Vantor
