#pragma once
// The engine's log: plain diagnostic lines on standard error. Tests capture them with LogCapture.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Info, Warning, Error };

namespace log {
void info(std::string_view line);
void warning(std::string_view line);
void error(std::string_view line);
void write(LogLevel level, std::string_view line);
} // namespace log

/// While alive, every log line is also recorded here (nested captures all record).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(std::string_view text) const;
    int count(std::string_view text) const;
    void clear() { lines_.clear(); }

    /// When set, lines are not echoed to standard error while this capture lives.
    void silence(bool quiet) { quiet_ = quiet; }

private:
    friend void log::write(LogLevel, std::string_view);
    std::vector<std::string> lines_;
    bool quiet_ = true;
};

} // namespace platform
