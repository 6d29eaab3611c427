#include "platform/app/ProgramOptions.hpp"

#include <charconv>
#include <string>

namespace platform {

namespace {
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
        if (arg.rfind("--", 0) == 0) {
            if (const auto eq = arg.find('='); eq != std::string::npos) {
                value = arg.substr(eq + 1);
                arg.resize(eq);
                hasValue = true;
            }
        }
        auto take = [&]() -> bool {
            if (hasValue) return true;
            if (i + 1 >= argc) {
                r.error = arg + " needs a value (see --help)";
                return false;
            }
            value = argv[++i];
            return true;
        };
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
            o.help = true;
        } else if (arg == "--frames") {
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
        } else if (arg == "--dump-at") {
            frameFile(o.dumps);
        } else if (arg == "--screenshot-at") {
            frameFile(o.screenshots);
        } else {
            r.error = "unknown option \"" + std::string(argv[i]) + "\" (see --help)";
        }
    }
    if (!r.ok() || o.help) return r;

    for (auto* list : {&o.dumps, &o.screenshots})
        for (const FrameFile& f : *list)
            if (o.frames > 0 && f.frame > static_cast<std::uint64_t>(o.frames)) {
                r.error = std::string(list == &o.dumps ? "--dump-at " : "--screenshot-at ") +
                          std::to_string(f.frame) + " is after the last frame (--frames " +
                          std::to_string(o.frames) + ")";
                return r;
            }
    if (o.headless && !o.screenshots.empty())
        r.error = "--screenshot-at needs the window; it cannot be used with --headless";
    else if (o.headless && o.frames < 0 && o.inputScript.empty() && !o.check)
        r.error = "--headless needs --frames N (or an --input script that ends the run)";
    return r;
}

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
                            a script that does not load stops the program before the first frame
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
Keys: A to Z, 0 to 9 (or Alpha0 to Alpha9), F1 to F12, Space, Return, Escape, Tab, Backspace,
LeftArrow, RightArrow, UpArrow, DownArrow, LeftShift, RightShift, LeftControl, RightControl;
Enter, Esc, Left, Right, Up and Down name those keys too, in any case.
)";
}

} // namespace platform
