/*
 * Runs the game-over panel, the scene-switching menu and two start-up settings against actual
 * scene loads, then reads back the active scene, the clock and the tween pools. SceneList
 * registers five scenes, and a scene's place in that list is the build index the tests load and
 * compare: 0 to 3 are the menu scenes, 4 is the panel. Scenes outside the list are loaded by path
 * into a bare CrowdScene. Time moves only when a test steps frames or seconds, so a key has to be
 * scripted before the frame that should see it is run.
 */
#include "kit/CrowdScene.hpp"

#include "kit/screens/GameOverPanel.hpp"
#include "kit/screens/MenuController.hpp"
#include "platform/core/Log.hpp"
#include "platform/input/Input.hpp"
#include "platform/tween/TweenManager.hpp"

#include <string>

namespace {

using namespace kit_test;
using Vantor::GameOverPanel;
using Vantor::MenuController;

struct SceneList {
    SceneList() {
        s->scenes().setBuildList({"kit/screens/menu_0.json", "kit/screens/menu_1.json",
                                  "kit/screens/menu_2.json", "kit/screens/menu_3.json",
                                  "kit/screens/panel.json"});
    }
    // A fatal assertion returns from this function alone, so the calling test goes on to its own
    // checks after a failed load.
    void load(int index) { ASSERT_TRUE(s->scenes().loadNow(index)); }
    void pressNextFrame(platform::Key k) {
        // Keys are scripted by absolute frame number, and frameCount + 1 is the frame that the
        // next step runs.
        s->subsystem<platform::Input>()->script().key(s->time().frameCount + 1, k);
    }
    bool shows(const std::string& name) { return s->find(name) != nullptr; }

    CrowdScene s;
};

TEST(GameOverPanel, ShowsTwoGameSecondsLaterAndPausesUntilRestart) {
    SceneList l;
    l.load(4);
    auto* panel = l.s->findObjectOfType<GameOverPanel>();
    ASSERT_NE(panel, nullptr);
    platform::LogCapture log;
    panel->Show();
    // Show only starts a delay in game time: at 1.9 s the object is still inactive, at 1.9 + 0.2 =
    // 2.1 s it is active.
    l.s.seconds(1.9f);
    EXPECT_FALSE(panel->_activatable->activeSelf());
    l.s.seconds(0.2f);
    EXPECT_TRUE(panel->_activatable->activeSelf());
    EXPECT_EQ(log.count("Panel showed"), 1);
    EXPECT_EQ(l.s->time().timeScale, 0);

    const int loads = l.s->scenes().loadsDone();
    // Restart sets the clock going at once, while the reload is looked for one frame later. The
    // panel pointer belongs to the scene being replaced, so the checks after that frame go through
    // the scene list and a lookup by name.
    panel->Restart();
    EXPECT_EQ(l.s->time().timeScale, 1);
    l.s.frames(1);
    EXPECT_EQ(l.s->scenes().loadsDone(), loads + 1);
    EXPECT_EQ(l.s->scenes().activeBuildIndex(), 4);
    EXPECT_FALSE(l.s->find("Game Over")) << "the reloaded panel starts hidden";
}

TEST(GameOverPanel, AShowWhileThePauseIsOnNeverShows) {
    SceneList l;
    l.load(4);
    auto* panel = l.s->findObjectOfType<GameOverPanel>();
    platform::LogCapture log;
    // With the clock at 0 no game time passes, so the delay that Show starts cannot run out,
    // however many seconds are stepped.
    l.s->time().timeScale = 0;
    panel->Show();
    l.s.seconds(10);
    EXPECT_FALSE(panel->_activatable->activeSelf());
    EXPECT_FALSE(log.contains("Panel showed"));
}

TEST(GameOverPanel, ACrowdsLastDeathWiredInTheSceneShowsIt) {
    CrowdScene s;
    ASSERT_TRUE(s->scenes().loadPathNow("kit/screens/last_death_panel.json"));
    auto* crowd = s->findObjectOfType<CrowdManager>();
    crowd->Initialize();
    crowd->AddPopulation(2);
    s.seconds(1);
    // Asking for five losses from a crowd of two empties it. The test never calls Show; the link
    // from the last death to the panel comes from the scene file.
    crowd->AddPopulation(-5);
    s.seconds(2.1f);
    EXPECT_TRUE(s->find("Game Over"));
    EXPECT_EQ(s->time().timeScale, 0);
}

TEST(MenuController, DigitsLoadTheirSceneAndSpaceReloads) {
    struct Case {
        platform::Key key;
        int expected;
    };
    // Each case starts in scene 0, so for Space the active index is 0 before and after. There the
    // load count is what proves that a reload took place.
    const Case cases[] = {{platform::Key::Alpha1, 1},
                          {platform::Key::Alpha2, 2},
                          {platform::Key::Alpha3, 3},
                          {platform::Key::Space, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        SceneList l;
        l.load(0);
        const int loads = l.s->scenes().loadsDone();
        l.pressNextFrame(c.key);
        // The key arrives in the first frame, and the load it asks for is done by the end of the
        // second.
        l.s.frames(2);
        EXPECT_EQ(l.s->scenes().loadsDone(), loads + 1);
        EXPECT_EQ(l.s->scenes().activeBuildIndex(), c.expected);
        EXPECT_TRUE(l.shows("Scene " + std::to_string(c.expected)));
    }
}

TEST(MenuController, ADigitAndSpaceInOneFrameEndWithTheReload) {
    // Both are requested, scene 3 first; one load is pending per frame, so the reload replaces it.
    SceneList l;
    // Starting from scene 1 keeps the outcomes apart: the reload ends in 1, the digit would end in
    // 3.
    l.load(1);
    const int loads = l.s->scenes().loadsDone();
    const std::uint64_t frame = l.s->time().frameCount + 1;
    l.s->subsystem<platform::Input>()->script().key(frame, platform::Key::Alpha3);
    l.s->subsystem<platform::Input>()->script().key(frame, platform::Key::Space);
    l.s.frames(2);
    // A rise of one rules out that scene 3 was loaded first and then left again.
    EXPECT_EQ(l.s->scenes().loadsDone(), loads + 1);
    EXPECT_EQ(l.s->scenes().activeBuildIndex(), 1);
    EXPECT_TRUE(l.shows("Scene 1"));
    EXPECT_FALSE(l.shows("Scene 3"));
}

TEST(MenuController, SurvivesLoadsAndLaterCopiesRemoveThemselves) {
    SceneList l;
    l.load(0);
    l.s.frames(1);
    MenuController* first = l.s->findObjectOfType<MenuController>();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->transform().parent(), nullptr) << "detached from its holder";
    // Three loads in a row: scene 2, scene 2 again, then scene 1. A menu that any of them brings
    // along has to be gone by the end.
    for (platform::Key k : {platform::Key::Alpha2, platform::Key::Space, platform::Key::Alpha1}) {
        l.pressNextFrame(k);
        l.s.frames(3);
    }
    EXPECT_EQ(l.s->scenes().activeBuildIndex(), 1);
    const auto menus = l.s->findObjectsOfType<MenuController>();
    ASSERT_EQ(menus.size(), 1u);
    // Comparing addresses shows that the survivor is the first menu and not a later copy that took
    // its place.
    EXPECT_EQ(menus[0], first);
    EXPECT_EQ(MenuController::instance.get(), first);
    // The copies' holders stay: only a copy's own object goes.
    EXPECT_TRUE(l.shows("Menu Holder"));
}

TEST(FrameRateSetter, SetsTheRefreshRateOnceAfterTheFirstSceneLoad) {
    SceneList l;
    EXPECT_EQ(l.s->time().targetFrameRate, -1);
    // The rate has to be set before the first load, which is when it is read. Changing it to 30
    // before the second load tells a setting made once from one made at every load.
    l.s->screen().refreshRate = 75;
    l.load(0);
    EXPECT_EQ(l.s->time().targetFrameRate, 75);
    l.s->screen().refreshRate = 30;
    l.load(1);
    EXPECT_EQ(l.s->time().targetFrameRate, 75);
}

TEST(TweenCapacityInitializer, PreallocatesTheSceneGivenCapacities) {
    CrowdScene s;
    ASSERT_TRUE(s->scenes().loadPathNow("kit/screens/tween_capacity.json"));
    auto* tweens = s->subsystem<platform::TweenManager>();
    // These are lower bounds, so pools that hold more than the scene asks for also pass.
    EXPECT_GE(tweens->pooledTweeners(), 300);
    EXPECT_GE(tweens->pooledSequences(), 70);
}

} // namespace
