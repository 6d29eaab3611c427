/*
 * Maps each progression status to the fixed word written in reports; a value outside the enum
 * gives "unknown".
 */
#include "platform/services/AnalyticsClient.hpp"

namespace platform {

std::string_view progressionStatusName(ProgressionStatus status) {
    switch (status) {
    case ProgressionStatus::Start:
        return "start";
    case ProgressionStatus::Complete:
        return "complete";
    case ProgressionStatus::Fail:
        return "fail";
    }
    return "unknown";
}

} // namespace platform
