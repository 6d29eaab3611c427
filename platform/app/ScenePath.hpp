#pragma once
// What `--scene` names, as an asset path. People give a scene three ways: relative to the assets
// folder ("kit/scenes/title.json"), from the folder they stand in ("assets/kit/scenes/title.json"),
// or absolute. All three are one scene as long as the file lies inside the assets folder: scenes
// name their templates and materials by asset path, so a scene from elsewhere could not load them.

#include <string>

namespace platform {

struct ScenePath {
    std::string asset; ///< the path under the assets folder, '/'-separated
    std::string error; ///< empty when the scene was found
    bool ok() const { return error.empty(); }
};

ScenePath findScenePath(const std::string& given, const std::string& assetsRoot);

} // namespace platform
