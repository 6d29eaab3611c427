// The kit program's build list as a whole: it checks clean, and every track can be run to its
// finish line by a finger on the screen.
#include "e2e/KitTrack.hpp"
#include "support/ChildProgram.hpp"

#include "kit/screens/MenuController.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace {

using kit_e2e::KitTrack;
using kit_e2e::Route;

using testing_support::runCommand;

TEST(KitBuildList, CrowdkitCheckFindsNoErrorInAnyScene) {
    const std::string program = std::string(STACKRUN_BINARY_DIR) + "/apps/crowdkit";
    ASSERT_TRUE(std::filesystem::exists(program)) << "build the crowdkit program first: " << program;
    const std::string dir = testing_support::freshTempDir("kit_check");
    int status = 0;
    const std::string out = runCommand("'" + program + "' --check --data-dir '" + dir + "' 2>&1", status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("the build list kit/build.json has no errors"), std::string::npos) << out;
}

struct TrackRun {
    int buildIndex;
    Route route;
    int atLeastAtFinish; ///< the population the route brings home, at the least
};

// Each route is the one a player would take: the good gate of every pair, around the traps.
const TrackRun kRuns[] = {
    {1, {{0, -1.85f}, {13, 1.4f}, {23.5f, -1.85f}, {52, 1.9f}, {65, 0}}, 20},
    {2, {{0, -1.85f}}, 17},
    {3, {{0, -1.8f}, {19, 1.8f}, {31, -1.85f}, {40, 0}, {62, 1.8f}, {83, 0}}, 1},
    {4, {{0, -1.85f}, {46, 0}, {52, 1.9f}, {57, -1.9f}, {62, 0}, {70, -1.85f}}, 20},
    {5, {{0, 0}}, 20},
    {6,
     {{0, 1.85f},
      {14, 1.2f},
      {24, 0},
      {36, 1.85f},
      {52, 1.8f},
      {62, -1.85f},
      {77, 0},
      {98, -1.85f},
      {113, 1.4f},
      {124, 0},
      {144, -1.85f}},
     5},
};

TEST(KitBuildList, EveryTrackCanBeRunToItsFinish) {
    for (const TrackRun& r : kRuns) {
        SCOPED_TRACE("build index " + std::to_string(r.buildIndex));
        KitTrack k(r.buildIndex);
        platform::LogCapture log;
        k.frames(20);
        k.follow(r.route);
        k.press();
        ASSERT_TRUE(k.runUntil([&] { return log.contains("track complete"); }, 120 * 60))
            << "the runner stands at z " << k.runnerPosition().z << " with " << k.shown();
        EXPECT_GE(k.shown(), r.atLeastAtFinish);
        EXPECT_FALSE(log.contains("Panel showed")) << "the game-over panel came up";
        k.frames(60);
        EXPECT_TRUE(k.shownInScene("HUD/CompletePanel"));
    }
}

// The title's buttons and the scene switcher's keys, played as taps and key presses: every switch
// leaves exactly one switcher alive, the one that came with the title.
TEST(KitBuildList, TheTitleButtonsAndTheKeysSwitchTracks) {
    KitTrack k(0);
    platform::ScriptedInput script;
    script.tap(30, {395, 260}); // "2 BATTLES"
    script.key(200, platform::Key::Alpha3);
    script.key(300, platform::Key::Space);
    script.tap(400, {488, 923}); // the track's MENU button
    script.tap(500, {145, 80});  // "5 SHOOTING"
    k.play(script);
    platform::Engine& e = k.engine();
    auto switchers = [&] { return e.findObjectsOfType<Vantor::MenuController>().size(); };
    const int loadsBefore = e.scenes().loadsDone();
    const struct {
        int frame, buildIndex;
    } expected[] = {{20, 0}, {100, 2}, {250, 3}, {350, 3}, {450, 0}, {590, 5}};
    int frame = 0;
    for (const auto& x : expected) {
        k.frames(x.frame - frame);
        frame = x.frame;
        EXPECT_EQ(e.scenes().activeBuildIndex(), x.buildIndex) << "at frame " << frame;
        EXPECT_EQ(switchers(), 1u) << "at frame " << frame;
    }
    EXPECT_EQ(e.scenes().loadsDone() - loadsBefore, 5) << "two taps, two keys and the menu button";
}

} // namespace
