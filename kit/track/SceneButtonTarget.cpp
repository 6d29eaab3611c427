/*
 * Turns button calls into one delayed scene load. Each public operation settles its target at the
 * moment of the tap and hands a closure to load, which plays the click, waits in real time,
 * restores the clock and then runs the closure. `_loading` stays set after the first request, so
 * later ones are dropped.
 */
#include "kit/track/SceneButtonTarget.hpp"

#include "platform/audio/AudioSource.hpp"
#include "platform/core/Engine.hpp"

namespace Vantor {

void SceneButtonTarget::reflect(platform::TypeBuilder<SceneButtonTarget>& t) {
    t.field("_clickSound", &SceneButtonTarget::_clickSound)
        .field("_loadDelay", &SceneButtonTarget::_loadDelay)
        .op("LoadScene", &SceneButtonTarget::LoadScene)
        .op("LoadNextScene", &SceneButtonTarget::LoadNextScene)
        .op("ReloadScene", &SceneButtonTarget::ReloadScene);
}

// With 3 scenes, 0 leads to 1 and 2 wraps to 0. An active index of -1, a scene without a build
// index, also gives 0, as does an empty list.
int SceneButtonTarget::nextIndex(int active, int count) {
    if (count <= 0) return 0;
    const int next = active + 1;
    return next >= count || next < 0 ? 0 : next;
}

void SceneButtonTarget::LoadScene(int buildIndex) {
    load([this, buildIndex] { engine().scenes().loadScene(buildIndex); });
}

void SceneButtonTarget::LoadNextScene() {
    const platform::SceneManager& scenes = engine().scenes();
    LoadScene(nextIndex(scenes.activeBuildIndex(), scenes.sceneCount()));
}

void SceneButtonTarget::ReloadScene() {
    const platform::SceneManager& scenes = engine().scenes();
    // A scene opened by its path (a developer run) has no build index.
    if (scenes.activeBuildIndex() >= 0)
        LoadScene(scenes.activeBuildIndex());
    else
        load([this, path = scenes.activeScenePath()] { engine().scenes().loadScenePath(path); });
}

void SceneButtonTarget::load(std::function<void()> request) {
    // A second tap while the first load waits would queue another load.
    if (_loading) return;
    _loading = true;
    if (platform::AudioSource* click = _clickSound.get()) click->play();
    // The delay is held in seconds and passed on in milliseconds: 0.12 becomes 120.
    afterRealtime(_loadDelay * 1000.0f, [this, request = std::move(request)] {
        engine().time().timeScale = 1;
        request();
    });
}

} // namespace Vantor
