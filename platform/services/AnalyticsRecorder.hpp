#pragma once
// An analytics client that keeps what it was told, for tests to read back.

#include "platform/services/AnalyticsClient.hpp"

#include <string>
#include <vector>

namespace platform {

class AnalyticsRecorder : public AnalyticsClient {
public:
    struct Event {
        ProgressionStatus status;
        std::string name1;
        std::string name2;
        bool operator==(const Event&) const = default;
    };

    void initialize() override { ++initializeCalls; }
    void progressionEvent(ProgressionStatus status, std::string_view name1, std::string_view name2) override {
        events.push_back({status, std::string(name1), std::string(name2)});
    }

    int initializeCalls = 0;
    std::vector<Event> events;
};

} // namespace platform
