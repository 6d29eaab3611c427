/*
 * Checks that analytics events end up as JSON lines in the data folder, and that the services
 * object holds that folder and the client in use. The sink tests write events, read the file back
 * and compare whole lines or parsed fields, with a stepping clock where the times must be exact.
 * The services tests go through installServices, which sets up the file sink first and lets a
 * recorder take its place.
 */
#include "platform/services/AnalyticsFileSink.hpp"
#include "platform/services/AnalyticsRecorder.hpp"
#include "platform/services/DataFolder.hpp"
#include "platform/services/Services.hpp"
#include "platform/services/ServicesModule.hpp"

#include "support/Files.hpp"
#include "support/ScopedEnv.hpp"
#include "support/TestEngine.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

using namespace platform;
using testing_support::freshTempDir;
using testing_support::TestEngine;
namespace fs = std::filesystem;
using std::chrono::milliseconds;
using std::chrono::system_clock;

namespace {

// A file that cannot be opened gives an empty list, and the newline ending the last line adds no
// empty entry. An unescaped newline inside an event would show up as an extra line.
std::vector<std::string> linesOf(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// A clock that moves on by a quarter second per reading.
AnalyticsFileSink::Clock steppingClock(std::int64_t startMs) {
    // Held by shared pointer so that copies of the returned clock go on counting from the same
    // value instead of each starting over.
    auto next = std::make_shared<std::int64_t>(startMs);
    return [next] {
        const auto t = system_clock::time_point(milliseconds(*next));
        *next += 250;
        return t;
    };
}

} // namespace

TEST(AnalyticsFileSink, WritesOneJsonObjectPerEventWithItsTime) {
    DataFolder folder(freshTempDir("analytics"));
    AnalyticsFileSink sink(folder, steppingClock(1714555800000)); // 2024-05-01 09:30:00 UTC
    // Sent before initialize() on purpose: the event is still written, as the first line.
    sink.progressionEvent(ProgressionStatus::Start, "Level_0", "Stage_Build");
    sink.initialize();
    sink.initialize(); // a second tutorial scene initialises again
    sink.progressionEvent(ProgressionStatus::Complete, "Level_0", "Stage_Build");
    sink.progressionEvent(ProgressionStatus::Fail, "Level_12", "Stage_Runner");

    // Five calls give four lines. The second initialize() leaves no line and no gap in the times,
    // which run .000, .250, .500, .750.
    const std::vector<std::string> expected = {
        R"({"time":"2024-05-01T09:30:00.000Z","event":"progression","status":"start","name1":"Level_0","name2":"Stage_Build"})",
        R"({"time":"2024-05-01T09:30:00.250Z","event":"initialize"})",
        R"({"time":"2024-05-01T09:30:00.500Z","event":"progression","status":"complete","name1":"Level_0","name2":"Stage_Build"})",
        R"({"time":"2024-05-01T09:30:00.750Z","event":"progression","status":"fail","name1":"Level_12","name2":"Stage_Runner"})",
    };
    EXPECT_EQ(linesOf(folder.fileOf(AnalyticsFileSink::kFileName)), expected);
}

TEST(AnalyticsFileSink, AppendsToTheLinesOfEarlierSessionsAndEscapesNames) {
    DataFolder folder(freshTempDir("analytics"));
    // Each temporary sink stands for one session and is gone before the next one opens the same
    // file.
    AnalyticsFileSink(folder).progressionEvent(ProgressionStatus::Start, "Level_1", "Stage_Build");
    // The newline must be escaped to keep the event on one line, and the byte 0xff, which is not
    // valid UTF-8, must not stop the line from being written or parsed.
    AnalyticsFileSink(folder).progressionEvent(ProgressionStatus::Start, "quote \" and\nnewline", "\xff");

    const auto lines = linesOf(folder.fileOf("analytics.jsonl"));
    ASSERT_EQ(lines.size(), 2u) << "one line per event, whatever the names hold";
    const auto first = nlohmann::json::parse(lines[0]);
    EXPECT_EQ(first["name1"], "Level_1");
    const auto second = nlohmann::json::parse(lines[1]);
    EXPECT_EQ(second["name1"], "quote \" and\nnewline");
    EXPECT_EQ(second["status"], "start");
    // The real clock: a well-formed UTC stamp.
    EXPECT_TRUE(std::regex_match(second["time"].get<std::string>(),
                                 std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)")));
}

TEST(AnalyticsFileSink, TimestampsAreUtcWithMilliseconds) {
    struct Case {
        std::int64_t ms;
        const char* text;
    };
    // The cases cover the epoch, a plain date, a leap day in a century year and a time before
    // 1970. For -1 ms the seconds must round down, to 23:59:59 with 999 ms left over; rounding
    // towards zero would leave a negative fraction.
    for (const Case c :
         {Case{0, "1970-01-01T00:00:00.000Z"}, Case{1714555800250, "2024-05-01T09:30:00.250Z"},
          Case{951782400999, "2000-02-29T00:00:00.999Z"}, Case{-1, "1969-12-31T23:59:59.999Z"}})
        EXPECT_EQ(AnalyticsFileSink::timestamp(system_clock::time_point(milliseconds(c.ms))), c.text) << c.ms;
}

TEST(AnalyticsFileSink, AnUnwritableFolderWarnsOnceAndKeepsGoing) {
    const fs::path root = freshTempDir("analytics");
    // A plain file occupies the path, so the data folder cannot be created there.
    testing_support::writeBytes(root / "taken", {});
    LogCapture log;
    DataFolder folder((root / "taken").string());
    AnalyticsFileSink sink(folder);
    sink.initialize();
    sink.progressionEvent(ProgressionStatus::Start, "Level_0", "Stage_Build");
    // Two events fail to be written, but only the first one warns.
    EXPECT_EQ(log.count("analytics: cannot write"), 1);
}

TEST(Services, TheEngineHoldsTheDataFolderAndAReplaceableAnalyticsClient) {
    TestEngine t;
    const std::string dir = freshTempDir("services");
    Services& services = installServices(t.engine(), {.appName = "stackrun", .dataDir = dir});
    {
        LogCapture log;
        // The trailing slash still names the same folder, so the repeated install is silent.
        EXPECT_EQ(&installServices(t.engine(), {.dataDir = dir + "/"}), &services)
            << "installed once per engine";
        EXPECT_TRUE(log.lines().empty());
        // A different folder is not taken over: the first install stands and the log names the one
        // ignored.
        EXPECT_EQ(&installServices(t.engine(), {.dataDir = "/elsewhere"}), &services);
        EXPECT_TRUE(log.contains("ignoring /elsewhere"));
    }
    ASSERT_EQ(t->subsystem<Services>(), &services);
    EXPECT_EQ(services.dataFolder().path(), dir);

    // Until replaced, reports land in the folder's JSON lines.
    t->subsystem<Services>()->analytics().progressionEvent(ProgressionStatus::Start, "Level_3",
                                                           "Stage_Runner");
    const auto lines = linesOf(fs::path(dir) / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(lines[0])["name2"], "Stage_Runner");

    // Calls through analytics() now reach the recorder, and the returned reference lets the test
    // read what arrived.
    auto& recorder = services.setAnalytics<AnalyticsRecorder>();
    services.analytics().initialize();
    services.analytics().progressionEvent(ProgressionStatus::Complete, "Level_3", "Stage_Runner");
    EXPECT_EQ(recorder.initializeCalls, 1);
    EXPECT_EQ(recorder.events, (std::vector<AnalyticsRecorder::Event>{
                                   {ProgressionStatus::Complete, "Level_3", "Stage_Runner"}}));
    // Still the single Level_3 start line written before the swap.
    EXPECT_EQ(linesOf(fs::path(dir) / "analytics.jsonl").size(), 1u) << "the file sink is out of the loop";
}

TEST(Services, TheDataFolderComesFromTheEnvironmentWhenNoFolderIsGiven) {
    const std::string dir = freshTempDir("services-env");
    // Set before installServices, which settles the folder during the install.
    testing_support::ScopedEnv env("STACKRUN_DATA_DIR", dir.c_str());
    TestEngine t;
    Services& services = installServices(t.engine());
    EXPECT_EQ(services.dataFolder().path(), dir);
}
