#pragma once
// The local analytics client: one JSON object per line in "analytics.jsonl" of the private data
// folder, appended as events happen, e.g.
//   {"time":"2024-05-01T09:30:00.250Z","event":"progression","status":"start","name1":"Level_0","name2":"Stage_Build"}
// initialize() writes {"time":...,"event":"initialize"} once.

#include "platform/services/AnalyticsClient.hpp"

#include <chrono>
#include <functional>
#include <string>

namespace platform {

class DataFolder;

class AnalyticsFileSink : public AnalyticsClient {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;
    static constexpr std::string_view kFileName = "analytics.jsonl";

    /// `folder` must outlive the sink; `clock` stamps the lines (the system clock when empty).
    explicit AnalyticsFileSink(DataFolder& folder, Clock clock = {});

    void initialize() override;
    void progressionEvent(ProgressionStatus status, std::string_view name1, std::string_view name2) override;

    bool initialized() const { return initialized_; }

    /// UTC, milliseconds: "2024-05-01T09:30:00.250Z".
    static std::string timestamp(std::chrono::system_clock::time_point t);

private:
    void writeLine(std::string line);

    DataFolder& folder_;
    Clock clock_;
    bool initialized_ = false;
    bool warned_ = false;
};

} // namespace platform
