#pragma once
// Where the game reports its progression (levels and stages started, completed or failed). The
// default client writes JSON lines to the private data folder (AnalyticsFileSink); a real
// analytics service plugs in by implementing this interface and handing it to
// Services::setAnalytics. Tests use AnalyticsRecorder.

#include <string_view>

namespace platform {

enum class ProgressionStatus { Start, Complete, Fail };

/// "start", "complete" or "fail".
std::string_view progressionStatusName(ProgressionStatus status);

class AnalyticsClient {
public:
    virtual ~AnalyticsClient() = default;
    /// Starts the client's session; later calls do nothing. Events sent before it are kept.
    virtual void initialize() = 0;
    virtual void progressionEvent(ProgressionStatus status, std::string_view name1,
                                  std::string_view name2) = 0;
};

} // namespace platform
