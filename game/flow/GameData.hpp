#pragma once
// The player's progress for the whole run of the application: gold, the build index of the level
// to resume, and the count of levels completed, mirrored from the save files of SaveSystem and
// written back on every change. The first GameData survives scene loads; when it starts it sends the
// player to the saved level and then shows the gold on the label of the object named "Coin number"
// every frame (looking the label up again whenever it is missing).

#include "platform/core/Component.hpp"

class PlayerData;
namespace platform {
class Text;
}

class GameData : public platform::Component {
public:
    int totalGold = 0;
    platform::Ref<platform::Text> coinText;
    int levelIndex = 0;
    int gloabalLevelIndex = 0;
    platform::Ref<PlayerData> playerData;

    static platform::Ref<GameData> instance;

    static void reflect(platform::TypeBuilder<GameData>& t);

    void awake() override;
    void start() override;
    void update() override;

    void gainGold(int amount);
    void decreaseGold(int amount);
    void setLevel(int level);
    void setGloabalLevel(int level);
    void savePlayer();
    void loadGold();
    /// Zeroes gold, level and accessories (the global level file is kept), then loads the saved level.
    void initializeAllData();

    static constexpr const char* kCoinLabelName = "Coin number";

private:
    void refreshLabel();
    int shownGold_ = -1;
    platform::Handle shownLabel_;
};
