/*
 * Switches the engine from one scene to another, either at once or through a stored request that
 * applyPending carries out later. Both ways end in load, which empties the scene region, builds
 * the new file and notifies the subsystems before and after. A later request overwrites an earlier
 * one that is still waiting.
 */
#include "platform/core/SceneManager.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/SceneLoader.hpp"

namespace platform {

namespace {
// One list per thread, shared by every SceneManager on it; the next load overwrites what
// lastErrors returned by reference.
std::vector<LoadError>& lastErrorsStore() {
    static thread_local std::vector<LoadError> errors;
    return errors;
}
} // namespace

const std::vector<LoadError>& SceneManager::lastErrors() const {
    return lastErrorsStore();
}

bool SceneManager::loadBuildList(std::string_view path) {
    std::vector<LoadError> errors;
    Json doc;
    if (!engine_.assets().readJson(path, doc, errors)) {
        for (auto& e : errors)
            log::error("build list: " + e.text());
        return false;
    }
    if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array() || doc["scenes"].empty()) {
        log::error("build list " + std::string(path) + " has no scenes");
        return false;
    }
    // Collected aside and moved in at the end, so a bad entry leaves the previous build list in
    // place.
    std::vector<std::string> scenes;
    for (const Json& s : doc["scenes"]) {
        if (!s.is_string() || s.get_ref<const std::string&>().empty()) {
            log::error("build list " + std::string(path) + ": scene entries are paths");
            return false;
        }
        scenes.push_back(s.get<std::string>());
    }
    buildList_ = std::move(scenes);
    return true;
}

void SceneManager::loadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= sceneCount()) {
        log::error("no scene with build index " + std::to_string(buildIndex));
        return;
    }
    pending_ = true;
    pendingIndex_ = buildIndex;
    pendingPath_ = buildList_[static_cast<std::size_t>(buildIndex)];
}

void SceneManager::loadScenePath(std::string path) {
    pending_ = true;
    pendingIndex_ = -1;
    // No break, so the last match wins: a path listed at 0 and 2 gives 2. An unlisted path keeps
    // -1 and is still requested.
    for (int i = 0; i < sceneCount(); ++i)
        if (buildList_[static_cast<std::size_t>(i)] == path) pendingIndex_ = i;
    pendingPath_ = std::move(path);
}

bool SceneManager::loadNow(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= sceneCount()) {
        log::error("no scene with build index " + std::to_string(buildIndex));
        return false;
    }
    return load(buildList_[static_cast<std::size_t>(buildIndex)], buildIndex);
}

bool SceneManager::loadPathNow(const std::string& path) {
    int index = -1;
    for (int i = 0; i < sceneCount(); ++i)
        if (buildList_[static_cast<std::size_t>(i)] == path) index = i;
    return load(path, index);
}

void SceneManager::applyPending() {
    if (!pending_) return;
    pending_ = false;
    load(pendingPath_, pendingIndex_);
}

bool SceneManager::load(const std::string& path, int index) {
    for (auto& s : engine_.subsystems())
        s->sceneUnloading(engine_);
    // Comes after the sceneUnloading calls, so subsystems can still reach the old objects there.
    engine_.unloadRegion(Region::Scene);
    std::vector<LoadError> errors;
    activeIndex_ = index;
    activePath_ = path;
    ++loads_;
    const bool ok = SceneLoader::loadScene(engine_, path, errors);
    // Replaced on success too, so errors of an earlier failure do not linger.
    lastErrorsStore() = errors;
    if (!ok) {
        log::error("scene " + path + " did not load:");
        for (const auto& e : errors)
            log::error("  " + e.text());
    }
    // Called after a failed load as well, when the old scene is already unloaded.
    for (auto& s : engine_.subsystems())
        s->sceneLoaded(engine_);
    return ok;
}

} // namespace platform
