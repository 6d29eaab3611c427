/*
 * Turns the command line into a ParsedOptions and builds the text for --help. parseProgramOptions
 * walks the arguments once; small lambdas fetch values and put a problem into r.error, which ends
 * the walk, so the first mistake is the one reported. Combinations of options are checked after
 * the walk, when their order no longer matters. A caller has to look at the error before the
 * options, because on failure these are filled in up to the bad argument.
 */
#include "platform/app/ProgramOptions.hpp"

#include <charconv>
#include <filesystem>
#include <limits>
#include <string>

namespace platform {

namespace {
// Accepts text that is a number from start to end. "12" gives 12; "12x" stops at the x, so p is
// not end and it fails, as do empty text and a value too large for long long. "-3" passes, so
// callers check the range themselves.
bool readCount(const std::string& text, long long& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end;
}
} // namespace

ParsedOptions parseProgramOptions(int argc, const char* const* argv) {
    ParsedOptions r;
    ProgramOptions& o = r.options;
    for (int i = 1; i < argc && r.ok(); ++i) {
        std::string arg = argv[i];
        std::string value;
        bool hasValue = false;
        // Splits at the first '=' so that "--frames=60" and "--frames 60" mean the same.
        // "--dump-at=3=out.json" becomes the option "--dump-at" with the value "3=out.json", whose
        // own '=' is left for frameFile.
        if (arg.rfind("--", 0) == 0) {
            if (const auto eq = arg.find('='); eq != std::string::npos) {
                value = arg.substr(eq + 1);
                arg.resize(eq);
                hasValue = true;
            }
        }
        // Makes value ready, either from the "=" form or from the next argument. It moves i
        // forward, so the loop does not read the value as an option. The next argument is taken as
        // it is, even when it begins with "--", and an empty value as in "--scene=" counts as
        // given.
        auto take = [&]() -> bool {
            if (hasValue) return true;
            if (i + 1 >= argc) {
                r.error = arg + " needs a value (see --help)";
                return false;
            }
            value = argv[++i];
            return true;
        };
        // Reads FRAME=FILE and appends it, which is what lets the option be repeated.
        // "3=out/frame3" gives frame 3 and the file "out/frame3"; "3=", "=x" and "0=x" are
        // refused. Since the first '=' splits, the file name may contain more of them.
        auto frameFile = [&](std::vector<FrameFile>& list) {
            if (!take()) return;
            const auto eq = value.find('=');
            long long frame = 0;
            if (eq == std::string::npos || eq + 1 == value.size() || !readCount(value.substr(0, eq), frame) ||
                frame < 1) {
                r.error = arg + " needs FRAME=FILE with a frame number from 1 (like " + arg +
                          " 3=out/frame3), not \"" + value + "\"";
                return;
            }
            list.push_back({static_cast<std::uint64_t>(frame), value.substr(eq + 1)});
        };
        // Refuses forms such as "--headless=1". The option's field is still set afterwards, which
        // does no harm because an error makes the caller drop the options.
        auto flag = [&]() {
            if (hasValue) r.error = arg + " takes no value";
        };

        if (arg == "--headless") {
            flag();
            o.headless = true;
        } else if (arg == "--check") {
            flag();
            o.check = true;
        } else if (arg == "--help" || arg == "-h") {
            // The walk goes on after --help, so a bad option later in the line is still reported
            // as an error instead of the help being shown.
            o.help = true;
        } else if (arg == "--frames") {
            // The break leaves the argument loop with take's error already set. The upper limit of
            // 100000000 also keeps the conversion to int from losing anything.
            if (!take()) break;
            long long n = 0;
            if (!readCount(value, n) || n < 1 || n > 100000000)
                r.error = "--frames needs a whole number of frames from 1, not \"" + value + "\"";
            else
                o.frames = static_cast<int>(n);
        } else if (arg == "--scene") {
            if (take()) o.scene = value;
        } else if (arg == "--data-dir") {
            if (take()) o.dataDir = value;
        } else if (arg == "--input") {
            if (take()) o.inputScript = value;
        } else if (arg == "--record") {
            if (take()) o.recordFile = value;
            // The r.ok() test keeps take's own message when the value is missing. An empty name
            // has to be refused because an empty recordFile means that nothing is recorded.
            if (r.ok() && o.recordFile.empty()) r.error = "--record needs a file name";
        } else if (arg == "--seed") {
            if (!take()) break;
            std::uint64_t seed = 0;
            const char* end = value.data() + value.size();
            // Parsed as unsigned, so the full 64-bit range is open and a minus sign is an error
            // rather than a wrapped value. o.seed stays unset without the option, which differs
            // from a given seed of 0.
            auto [p, ec] = std::from_chars(value.data(), end, seed);
            if (value.empty() || ec != std::errc() || p != end)
                r.error = "--seed needs a whole number from 0 to " +
                          std::to_string(std::numeric_limits<std::uint64_t>::max()) + ", not \"" + value +
                          "\"";
            else
                o.seed = seed;
        } else if (arg == "--dump-at") {
            frameFile(o.dumps);
        } else if (arg == "--screenshot-at") {
            frameFile(o.screenshots);
        } else {
            r.error = "unknown option \"" + std::string(argv[i]) + "\" (see --help)";
        }
    }
    // Help asks for no run, so the combinations below are not checked: "--help --headless" is fine
    // without --frames.
    if (!r.ok() || o.help) return r;

    // Covers an end given by --frames. When the end comes from a script, runProgram makes the same
    // comparison once the script is loaded.
    for (auto* list : {&o.dumps, &o.screenshots})
        for (const FrameFile& f : *list)
            if (o.frames > 0 && f.frame > static_cast<std::uint64_t>(o.frames)) {
                r.error = std::string(list == &o.dumps ? "--dump-at " : "--screenshot-at ") +
                          std::to_string(f.frame) + " is after the last frame (--frames " +
                          std::to_string(o.frames) + ")";
                return r;
            }
    if (!o.recordFile.empty() && o.check) {
        r.error = "--record has nothing to record with --check, which runs no frame";
        return r;
    }
    if (!o.recordFile.empty() && !o.inputScript.empty()) {
        std::error_code ec;
        // Comparing names catches the plain case; equivalent also catches two spellings of one
        // existing file, such as "a.json" and "./a.json". If a file does not exist, equivalent
        // sets ec and returns false, so a new recording file passes.
        if (o.recordFile == o.inputScript || std::filesystem::equivalent(o.recordFile, o.inputScript, ec)) {
            r.error = "--record " + o.recordFile + " would write over the --input it plays";
            return r;
        }
    }
    // The else-if order decides which message is shown if both rules are broken. A headless run
    // has no window to close, so it needs --frames or a script to end it; --check is exempt
    // because it steps no frames.
    if (o.headless && !o.screenshots.empty())
        r.error = "--screenshot-at needs the window; it cannot be used with --headless";
    else if (o.headless && o.frames < 0 && o.inputScript.empty() && !o.check)
        r.error = "--headless needs --frames N (or an --input script that ends the run)";
    return r;
}

// The text is one raw string cut open in two places to insert kScriptEndFrames and the program's
// name. The number is the same constant runProgram adds to a script's last frame, so the help
// follows when it changes.
std::string programHelp(const std::string& name) {
    return "usage: " + name + R"( [options]

Without options the program opens its window and plays its build list from the first scene.

  --headless                run without a window or sound device, on a simulated 1/60 s clock
  --frames N                stop after N frames; a windowed run then also uses the simulated clock,
                            so it repeats exactly. A headless run with --input and no --frames
                            ends )" +
           std::to_string(kScriptEndFrames) + R"( frames after the script's last event
  --scene FILE              play this scene file instead of the build list: a path under the assets
                            folder (kit/scenes/title.json), or a path from here or an absolute path
                            to a file inside it (assets/kit/scenes/title.json)
  --data-dir DIR            keep the private data (saves, analytics) in DIR; without it
                            $STACKRUN_DATA_DIR, else ~/.local/share/)" +
           name + R"(/ on Linux
  --input SCRIPT            play a scripted input file (JSON, below) instead of reading devices;
                            a script that does not load stops the program before the first frame.
                            A recording (--record) is such a script: with --headless it replays
                            the session exactly and ends at its last frame; in the window it plays
                            the recorded frame times for a look
  --record FILE             write the session's input, every frame's time, the random seed, the
                            screen size, the scene and the saves it started from into FILE (an
                            input script). The file is whole after every frame, so the recording
                            of a run that crashed or went wrong is the bug report to send
  --seed N                  seed the random source with N (default: a replay's recorded seed, else
                            the fixed default, so runs repeat)
  --dump-at FRAME=FILE      write the scene dump (JSON) when frame FRAME is over; repeatable
  --screenshot-at FRAME=FILE
                            write a PNG of frame FRAME as shown in the window; repeatable
  --check                   load every scene of the build list (or --scene) without running it,
                            print every error; the exit code is 1 when there is any
  --help                    show this text

Frames count from 1. Exit codes: 0 done, 1 errors found or an output file failed, 2 bad options,
an input script that does not load, no window to show, or nothing to play.

Input script: {"events": [EVENT, ...]}, each event a "frame" (from 1) and one action; positions
are [x, y] window pixels from the bottom-left corner; "finger": N makes a gesture a touch of that
finger instead of the mouse (which also acts as finger 0).
  {"frame": 10, "tap": [270, 480]}                         down, and up the next frame
  {"frame": 20, "drag": {"from": [100, 300], "to": [400, 300], "frames": 30}}
  {"frame": 60, "hold": {"pos": [270, 480], "frames": 45}}
  {"frame": 90, "key": "Space"}                            down this frame, up the next
  {"frame": 5, "mouse": "down", "pos": [10, 20], "button": 1}   "down", "move" or "up"
  {"frame": 5, "touch": "down", "finger": 1, "pos": [10, 20]}   "down", "move", "up", "cancel"
  {"frame": 5, "mouse": "press", "pos": [10, 20]}    one button alone, no move first ("release")
  {"frame": 5, "keyDown": "Space"}                   one key alone ("keyUp" lets it go)
  {"frame": 5, "frameTime": 0.25}                    frame 5 lasts 0.25 s ("screen": [w, h] too)
Keys: A to Z, 0 to 9 (or Alpha0 to Alpha9), F1 to F12, Space, Return, Escape, Tab, Backspace,
LeftArrow, RightArrow, UpArrow, DownArrow, LeftShift, RightShift, LeftControl, RightControl;
Enter, Esc, Left, Right, Up and Down name those keys too, in any case.
)";
}

} // namespace platform
