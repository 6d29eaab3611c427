#pragma once
// The results panel: the satisfaction bar fills towards the served share while the face changes,
// then the bonus counter counts the carried blocks and the gold counter the level's gold (which by
// then includes 2 per carried block). Its buttons bank the gold before they change the scene.

#include "platform/core/Component.hpp"

#include <string>

namespace platform {
class Image;
class Text;
} // namespace platform

class EndLevelManager : public platform::Component {
public:
    platform::Ref<platform::GameObject> sadFace;
    platform::Ref<platform::GameObject> normalFace;
    platform::Ref<platform::GameObject> happyFace;
    platform::Ref<platform::Image> fillBar;
    platform::Ref<platform::GameObject> bonusPanel;
    platform::Ref<platform::GameObject> goldPanel;
    platform::Ref<platform::GameObject> nextLevelButton;
    platform::Ref<platform::GameObject> rePlayButton;
    float fillAmount = 0;
    platform::Ref<platform::Text> bonusCountText;
    platform::Ref<platform::Text> goldCountText;
    int bonusCounter = 0;
    int goldCounter = 0;
    bool sucsess = false;
    /// The card over the bar; once the bar stops short of a win it reads `lostTitle`.
    platform::Ref<platform::Text> title;
    std::string lostTitle = "TOO FEW DELIVERIES";
    static platform::Ref<EndLevelManager> instance;

    static void reflect(platform::TypeBuilder<EndLevelManager>& t);

    void awake() override;

    /// Starts the results sequence and returns at once; a second call while it runs is ignored.
    void fillSatisfactionBar(float fillTarget, int bonusNumber, int goldNumber);
    void bonusCount(int bonusNumber, int goldNumber);
    void goldCount(int goldNumber);
    void loadNextScene();
    void loadSameScene();
    void loadFirstScene();

    /// The wait between two counter steps, in whole milliseconds, for a count up to `target`.
    static int counterStepMs(int target);

private:
    platform::Routine barStage(float fillTarget, int bonusNumber, int goldNumber);
    platform::Routine bonusStage(int bonusNumber);
    platform::Routine goldStage(int goldNumber);
    void bankGold();
    bool started_ = false;
    bool banked_ = false;
};
