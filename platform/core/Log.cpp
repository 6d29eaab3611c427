/*
 * Hands each log line to every live capture, then echoes it to standard error unless one of them
 * is quiet. Captures join a shared list when built and leave it when destroyed; the level
 * functions all go through write, which walks that list.
 */
#include "platform/core/Log.hpp"

#include <algorithm>
#include <cstdio>

namespace platform {
namespace {
std::vector<LogCapture*>& captures() {
    // Built on first use, so a capture made during static initialisation still finds a ready list.
    static std::vector<LogCapture*> list;
    return list;
}
} // namespace

LogCapture::LogCapture() {
    lines_.reserve(64); // a run's lines arrive mid-play; the first ones find room
    captures().push_back(this);
}
LogCapture::~LogCapture() {
    auto& c = captures();
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

bool LogCapture::contains(std::string_view text) const {
    return count(text) > 0;
}

int LogCapture::count(std::string_view text) const {
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const std::string& l) {
        return l.find(text) != std::string::npos;
    }));
}

namespace log {
void write(LogLevel level, std::string_view line) {
    bool quiet = false;
    for (LogCapture* c : captures()) {
        c->lines_.emplace_back(line);
        // One quiet capture mutes the echo for all, yet the loop runs on so that the others still
        // record.
        quiet = quiet || c->quiet_;
    }
    if (quiet) return;
    const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
    // A string_view need not end in a null, so the length is passed explicitly.
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(line.size()), line.data());
}
void info(std::string_view line) {
    write(LogLevel::Info, line);
}
void warning(std::string_view line) {
    write(LogLevel::Warning, line);
}
void error(std::string_view line) {
    write(LogLevel::Error, line);
}
} // namespace log

} // namespace platform
