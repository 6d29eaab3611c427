/*
 * Turns each analytics call into one compact JSON object, stamped by the clock, and appends it to
 * the log through the data folder. Both kinds of event go through the same line writer, which
 * swallows failures so callers never see them. Progression events do not wait for initialization.
 */
#include "platform/services/AnalyticsFileSink.hpp"

#include "platform/core/Log.hpp"
#include "platform/services/DataFolder.hpp"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <ctime>

namespace platform {

AnalyticsFileSink::AnalyticsFileSink(DataFolder& folder, Clock clock)
    : folder_(folder), clock_(clock ? std::move(clock) : Clock(&std::chrono::system_clock::now)) {}

std::string AnalyticsFileSink::timestamp(std::chrono::system_clock::time_point t) {
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(t.time_since_epoch()).count();
    // Floor division keeps times before 1970 on the right second.
    std::time_t secs = static_cast<std::time_t>(ms / 1000);
    long milli = static_cast<long>(ms % 1000);
    // C++ division rounds toward zero, so a negative time leaves a negative remainder. For -1 ms,
    // 0 s and -1 ms become -1 s and 999 ms, printed as 1969-12-31T23:59:59.999Z.
    if (milli < 0) {
        milli += 1000;
        secs -= 1;
    }
    std::tm utc{};
    gmtime_r(&secs, &utc);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03ldZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, milli);
    return buf;
}

void AnalyticsFileSink::initialize() {
    if (initialized_) return;
    // Set before the write, so a failed first line is not tried again by a later call.
    initialized_ = true;
    nlohmann::ordered_json line;
    line["time"] = timestamp(clock_());
    line["event"] = "initialize";
    writeLine(line.dump());
}

void AnalyticsFileSink::progressionEvent(ProgressionStatus status, std::string_view name1,
                                         std::string_view name2) {
    nlohmann::ordered_json line;
    line["time"] = timestamp(clock_());
    line["event"] = "progression";
    line["status"] = progressionStatusName(status);
    line["name1"] = name1;
    line["name2"] = name2;
    // Names come from game code; invalid UTF-8 must not throw out of a report.
    writeLine(line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

void AnalyticsFileSink::writeLine(std::string line) {
    // The newline joins the text first, so a record and its end go out in one append.
    line += '\n';
    if (folder_.append(kFileName, line)) return;
    // Analytics never stop the game; say so once rather than on every event.
    if (!warned_) log::warning("analytics: cannot write " + folder_.path() + "/" + std::string(kFileName));
    warned_ = true;
}

} // namespace platform
