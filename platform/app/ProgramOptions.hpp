#pragma once
// The developer options both programs take. Frames are counted from 1: "--dump-at 3=f.json" writes
// the dump once the third frame is over.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

/// A headless run with an input script and no --frames ends this many frames after the script's
/// last event, time enough for what the last gesture set going to play out.
inline constexpr std::uint64_t kScriptEndFrames = 600;

struct FrameFile {
    std::uint64_t frame = 0;
    std::string file;
};

struct ProgramOptions {
    bool headless = false;
    int frames = -1;                   ///< -1: until the window closes or the game quits
    std::string scene;                 ///< a scene file under assets/ instead of the build list
    std::string dataDir;               ///< private data folder
    std::string inputScript;           ///< scripted input (or a recording) instead of devices
    std::string recordFile;            ///< write the session's input and frame times here
    std::optional<std::uint64_t> seed; ///< the random source's seed; none: the recording's, else the default
    std::vector<FrameFile> dumps;
    std::vector<FrameFile> screenshots;
    bool check = false;
    bool help = false;
};

struct ParsedOptions {
    ProgramOptions options;
    std::string error; ///< empty when the command line is sound
    bool ok() const { return error.empty(); }
};

/// Reads argv[1..]; options take their value as the next word or after '=' ("--frames=5").
ParsedOptions parseProgramOptions(int argc, const char* const* argv);
std::string programHelp(const std::string& programName);

} // namespace platform
