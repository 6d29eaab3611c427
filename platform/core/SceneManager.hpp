#pragma once
// Scenes by build index. A build list file maps indices to scene files:
//   {"scenes": ["kit/scenes/title.json", "kit/scenes/track1.json"]}
// Loading replaces the current scene between frames; persistent objects stay.

#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Engine;
struct LoadError;

class SceneManager {
public:
    explicit SceneManager(Engine& engine) : engine_(engine) {}

    /// Reads a build list from a file under assets/; false (errors logged) when it is missing,
    /// malformed or empty.
    [[nodiscard]] bool loadBuildList(std::string_view path);
    void setBuildList(std::vector<std::string> scenes) { buildList_ = std::move(scenes); }
    const std::vector<std::string>& buildList() const { return buildList_; }
    int sceneCount() const { return static_cast<int>(buildList_.size()); }

    /// Requests a load; it takes effect at the end of the current frame. Unknown indices are logged
    /// and ignored.
    void loadScene(int buildIndex);
    void loadScenePath(std::string path);
    /// Loads at once, outside any frame (program start, tests). False when the scene has errors.
    [[nodiscard]] bool loadNow(int buildIndex);
    [[nodiscard]] bool loadPathNow(const std::string& path);

    int activeBuildIndex() const { return activeIndex_; }
    const std::string& activeScenePath() const { return activePath_; }
    bool hasPendingLoad() const { return pending_; }
    /// Errors of the last load that failed.
    const std::vector<LoadError>& lastErrors() const;
    int loadsDone() const { return loads_; }

    /// Carried out by the frame loop once the frame is over.
    void applyPending();

private:
    bool load(const std::string& path, int index); // errors are logged and kept in lastErrors()
    Engine& engine_;
    std::vector<std::string> buildList_;
    int activeIndex_ = -1;
    std::string activePath_;
    bool pending_ = false;
    int pendingIndex_ = -1;
    std::string pendingPath_;
    int loads_ = 0;
};

} // namespace platform
