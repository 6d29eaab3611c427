// The results panel: the satisfaction bar's stop, face and outcome for each share of served
// customers, the timing of the bonus and gold counters, and the gold banked by its buttons.

#include "game/run/RunScene.hpp"

#include "game/flow/GameData.hpp"
#include "game/flow/SaveSystem.hpp"
#include "game/meta/EndLevelManager.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace run_test;

namespace {

// Pointers into the scene that panel() builds. They own nothing and are good only while the
// RunScene they came from lives.
struct Panel {
    EndLevelManager* results = nullptr;
    GameObject *sad = nullptr, *normal = nullptr, *happy = nullptr, *bonus = nullptr, *gold = nullptr,
               *next = nullptr, *replay = nullptr;
    platform::Image* bar = nullptr;
    platform::Text *bonusText = nullptr, *goldText = nullptr, *title = nullptr;
};

// Builds the panel under an inactive root, so the manager wakes only at the last setActive(true),
// when its fields are all set. The sad face starts shown; the other faces, both counters and both
// buttons start hidden, so a test can tell what the manager opened.
Panel panel(RunScene& s) {
    Panel p;
    platform::Engine& e = s.engine();
    GameObject& root = e.createObject("Results");
    root.setActive(false);
    // The flag is the child's own state. Even a child made active stays out of sight until the
    // root is switched on.
    const auto child = [&](const char* name, bool active) {
        GameObject& o = e.createObject(name, &root.transform());
        o.setActive(active);
        return &o;
    };
    p.sad = child("Sad", true);
    p.normal = child("Normal", false);
    p.happy = child("Happy", false);
    p.bonus = child("Bonus", false);
    p.gold = child("Gold", false);
    p.next = child("Next", false);
    p.replay = child("Replay", false);
    p.bar = &child("Bar", true)->addComponent<platform::Image>();
    p.bonusText = &child("Bonus Count", true)->addComponent<platform::Text>();
    p.goldText = &child("Gold Count", true)->addComponent<platform::Text>();
    p.title = &child("Title", true)->addComponent<platform::Text>();
    p.title->text = "DELIVERIES DONE!";
    p.results = &root.addComponent<EndLevelManager>();
    EndLevelManager& r = *p.results;
    r.sadFace = p.sad;
    r.normalFace = p.normal;
    r.happyFace = p.happy;
    r.bonusPanel = p.bonus;
    r.goldPanel = p.gold;
    r.nextLevelButton = p.next;
    r.rePlayButton = p.replay;
    r.fillBar = p.bar;
    r.bonusCountText = p.bonusText;
    r.goldCountText = p.goldText;
    r.title = p.title;
    root.setActive(true);
    return p;
}

} // namespace

// The bar stops roughly 0.04 below the share served: 2 of 5 is 0.40 and stops at 0.36, and 5 of 5
// stops at 0.96. The rows 3 of 8 (0.375, lost) and 2 of 5 (0.40, won) enclose the point where the
// outcome turns.
TEST(ResultsBar, EachShareOfServedCustomersStopsTheBarShowsItsFaceAndDecidesTheOutcome) {
    const struct {
        int served, total;
        float stop;
        const char* face;
        bool won;
    } table[] = {
        {0, 3, 0.00f, "sad", false},   {1, 4, 0.20f, "sad", false},   {1, 3, 0.29f, "sad", false},
        {3, 8, 0.33f, "sad", false},   {2, 5, 0.36f, "normal", true}, {1, 2, 0.46f, "normal", true},
        {2, 3, 0.62f, "normal", true}, {5, 5, 0.96f, "happy", true},  {0, 0, 0.00f, "sad", false},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(std::to_string(row.served) + " of " + std::to_string(row.total));
        // Each row gets a fresh scene, so no face, title or button is left over from the row
        // before.
        RunScene s;
        Panel p = panel(s);
        // For 0 of 0 this division gives NaN in IEEE arithmetic, not zero. That row must still end
        // as 0 of 3 does: bar amount 0, sad face, level lost.
        const float target = static_cast<float>(row.served) / static_cast<float>(row.total);
        p.results->fillSatisfactionBar(target, 0, 0);
        s.frames(120);
        EXPECT_NEAR(p.results->fillAmount, row.stop, 0.006f);
        // With a stop of 0 the image is expected to keep the 1 it had before the bar ran, since
        // panel() sets no fill amount. In the other rows it follows the manager's amount.
        EXPECT_FLOAT_EQ(p.bar->fillAmount, row.stop == 0 ? 1.0f : p.results->fillAmount);
        // Sad is the fallback when neither other face is shown; the sad object itself is not read.
        const std::string face = p.happy->activeSelf() ? "happy" : p.normal->activeSelf() ? "normal" : "sad";
        EXPECT_EQ(face, row.face);
        EXPECT_EQ(p.results->sucsess, row.won);
        EXPECT_EQ(p.next->activeSelf(), row.won);
        EXPECT_EQ(p.replay->activeSelf(), !row.won);
        EXPECT_EQ(p.title->text, row.won ? "DELIVERIES DONE!" : "TOO FEW DELIVERIES");
    }
}

TEST(ResultsCounters, BonusAndGoldEachCountForAboutASecondAndTheBonusPaysTwoPerBlock) {
    RunScene s;
    Panel p = panel(s);
    s.level->obtainedGold = 20;
    p.results->fillSatisfactionBar(1.0f, 3, 20);
    s.frames(1);
    int frames = 0;
    // The cap of about 200 frames lets the test fail on the text check instead of hanging if the
    // bonus panel never opens.
    while (!p.bonus->activeSelf() && frames++ < 200)
        s.frames(1);
    EXPECT_EQ(p.bonusText->text, "1") << "the first step shows at once";
    // Three blocks share one second, a step every 333 ms. At 0.30 s the count is still 1, at 0.35
    // s it is 2, at 0.69 s it is 3, and at 1.03 s the gold panel opens.
    s.t.seconds(0.30f);
    EXPECT_EQ(p.bonusText->text, "1");
    s.t.seconds(0.05f);
    EXPECT_EQ(p.bonusText->text, "2") << "steps 333 ms apart";
    s.t.seconds(0.34f);
    EXPECT_EQ(p.bonusText->text, "3");
    EXPECT_FALSE(p.gold->activeSelf());
    s.t.seconds(0.34f);
    EXPECT_TRUE(p.gold->activeSelf());
    // The bonus is added to the level's gold once its count is done: 20 + 3 * 2 = 26.
    EXPECT_EQ(s.level->obtainedGold, 26);
    s.t.seconds(0.5f);
    const int halfway = std::stoi(p.goldText->text);
    // One second over 26 coins is about 38 ms a coin, so half a second gives about 13. The wide
    // bounds absorb rounding to whole frames.
    EXPECT_GT(halfway, 8);
    EXPECT_LT(halfway, 18) << "gold steps of 38 ms";
    s.t.seconds(0.6f);
    EXPECT_EQ(p.goldText->text, "26");
    EXPECT_TRUE(p.next->activeSelf());
}

TEST(ResultsCounters, NoCarriedBlocksOpenTheGoldStageAtOnceAndASecondRequestRunsNothingTwice) {
    RunScene s;
    Panel p = panel(s);
    s.level->obtainedGold = 10;
    p.results->fillSatisfactionBar(0.0f, 0, 10);
    // A second counter running alongside the first could add or show gold twice; the total has to
    // stay at 10.
    p.results->fillSatisfactionBar(0.0f, 0, 10);
    s.frames(2);
    EXPECT_TRUE(p.bonus->activeSelf());
    EXPECT_TRUE(p.gold->activeSelf());
    // With no blocks the bonus panel opens without counting, so its text is never written.
    EXPECT_EQ(p.bonusText->text, "");
    s.t.seconds(1.5f);
    EXPECT_EQ(p.goldText->text, "10");
    EXPECT_EQ(s.level->obtainedGold, 10);
    EXPECT_TRUE(p.replay->activeSelf());
}

TEST(ResultsButtons, ReplayAfterALostLevelBanksTheGoldWithTheBonusOnceAndSavesIt) {
    RunScene s;
    GameObject& dataObject = s.engine().createObject("Game Data");
    // Kept inactive so that the component does not wake and run its own start; the slot is
    // therefore filled by hand below.
    dataObject.setActive(false);
    auto& data = dataObject.addComponent<GameData>();
    GameData::instance = &data;
    data.totalGold = 100;
    Panel p = panel(s);
    s.level->obtainedGold = 10;
    s.block(blockData::OBLOCK);
    p.results->fillSatisfactionBar(0.0f, 1, 10);
    // Long enough for the bar, about a second of bonus and about a second of gold; the buttons
    // appear only after that.
    s.t.seconds(3.0f);
    ASSERT_TRUE(p.replay->activeSelf());
    // Three presses across both buttons may bank once only: 100 + 10 + 2 = 112. Banking on the
    // second press as well would give 124.
    p.results->loadSameScene();
    p.results->loadSameScene();
    p.results->loadNextScene();
    EXPECT_EQ(data.totalGold, 112);
    EXPECT_EQ(SaveSystem::LoadGold(), 112);
}
