/*
 * Runs one program from its command line to its exit code: it parses the options, loads an input
 * script, builds the Engine and its GameWindow, installs the platform modules, then checks scenes
 * or plays frames. For the seed and the scene the command line comes first, then what a recording
 * says, then the defaults. findScenes and loadFirstScene print their own errors and return a bool,
 * which runProgram turns into exit code 2. The order of the steps matters: the modules need the
 * engine, the saves need the modules' data folder, and the recorder and the first scene need the
 * saves in place.
 */
#include "platform/app/Program.hpp"

#include "platform/app/BrowserLoop.hpp"
#include "platform/app/GameWindow.hpp"
#include "platform/app/Platform.hpp"
#include "platform/app/ProgramOptions.hpp"
#include "platform/app/Replay.hpp"
#include "platform/app/ScenePath.hpp"
#include "platform/app/Screenshot.hpp"
#include "platform/app/WindowedRunner.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/HeadlessRunner.hpp"
#include "platform/core/SceneDump.hpp"
#include "platform/core/SceneLoader.hpp"
#include "platform/input/Input.hpp"
#include "platform/input/ScriptedInput.hpp"
#include "platform/services/Services.hpp"

#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>

#include <stdlib.h> // mkdtemp

namespace platform {

namespace {

// Seconds in a headless frame that has no recorded time, and the step handed to a windowed run
// with --frames. Being fixed, it does not vary with the speed of the machine.
constexpr float kSimulatedStep = 1.0f / 60.0f;

// A failure to create the folders is dropped here, because the write that follows reports it. For
// "out/frame3" the parent is "out"; a bare "frame3" has an empty parent and needs no folder.
void makeParentFolder(const std::string& file) {
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(file).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
}

void printErrors(const std::string& program, const std::vector<LoadError>& errors) {
    for (const LoadError& e : errors)
        std::cerr << program << ": " << e.text() << "\n";
}

// Ends a --check run: errors go to stderr with a total and give exit code 1, a clean result goes
// to stdout and gives 0. No frame is stepped and loadFirstScene is not reached.
int runCheck(Engine& engine, const ProgramSpec& program, const ProgramOptions& o) {
    const std::vector<LoadError> errors = o.scene.empty()
                                              ? SceneLoader::checkBuildList(engine, program.buildList)
                                              : SceneLoader::checkScene(engine, o.scene);
    printErrors(program.name, errors);
    const std::string what = o.scene.empty() ? "build list " + program.buildList : "scene " + o.scene;
    if (!errors.empty()) {
        std::cerr << program.name << ": " << errors.size() << " error" << (errors.size() == 1 ? "" : "s")
                  << " in the " << what << "\n";
        return 1;
    }
    std::cout << program.name << ": the " << what << " has no errors\n";
    return 0;
}

// Reads the build list (and checks a --scene file is there) before any window opens, so that a
// program with nothing to play says so instead of showing a blank window.
bool findScenes(Engine& engine, const ProgramSpec& program, const ProgramOptions& o) {
    SceneManager& scenes = engine.scenes();
    const std::string listFile = engine.assets().resolve(program.buildList);
    std::error_code ec; // a name too long for the file system is a file that is not there
    const bool listExists = !listFile.empty() && std::filesystem::is_regular_file(listFile, ec);
    // The scene's path was already resolved by findScenePath in runProgram, so with a scene given
    // the answer is true whatever state the build list is in.
    if (!o.scene.empty()) {
        // Scenes may still load others by build index; a bad list is logged, and the scene plays.
        if (listExists) static_cast<void>(scenes.loadBuildList(program.buildList));
        return true;
    }
    if (!listExists) {
        std::cerr << program.name << ": nothing to play: the build list " << program.buildList
                  << " does not exist under " << engine.assets().root() << "\n";
        return false;
    }
    // A list that loads but holds no scenes is refused too: loadFirstScene goes on to load index 0
    // and, on failure, names the first entry of the list.
    if (!scenes.loadBuildList(program.buildList) || scenes.sceneCount() == 0) {
        std::cerr << program.name << ": nothing to play: the build list " << program.buildList
                  << " lists no scenes (or cannot be read)\n";
        return false;
    }
    return true;
}

bool loadFirstScene(Engine& engine, const ProgramSpec& program, const ProgramOptions& o) {
    SceneManager& scenes = engine.scenes();
    const bool ok = o.scene.empty() ? scenes.loadNow(0) : scenes.loadPathNow(o.scene);
    if (!ok) {
        printErrors(program.name, scenes.lastErrors());
        std::cerr << program.name << ": the scene "
                  << (o.scene.empty() ? scenes.buildList().front() : o.scene) << " cannot be played\n";
    }
    return ok;
}

// A replay's private data folder when the command line names none: a fresh one of its own, so the
// recorded saves never replace the player's.
class ReplayFolder {
public:
    // Removes the folder with the saves in it. An empty path_ means make was not called or failed,
    // so there is nothing to delete, and an error while deleting is ignored.
    ~ReplayFolder() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    bool make(const std::string& program) {
        std::error_code ec;
        // mkdtemp overwrites the six X characters in place with a unique suffix, so it needs the
        // string's own writable buffer. path_ is set after it succeeds, which keeps the destructor
        // away from a folder this object did not create.
        std::string pattern =
            (std::filesystem::temp_directory_path(ec) / (program + "-replay-XXXXXX")).string();
        if (ec || !mkdtemp(pattern.data())) return false;
        path_ = pattern;
        return true;
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

} // namespace

// The steps run from cheap to costly: options and script are settled before an engine exists, and
// scenes are looked up before a window opens. An early return destroys the locals in reverse
// order, so the engine goes before the window and the replay folder.
int runProgram(int argc, char** argv, const ProgramSpec& program) {
    const ParsedOptions parsed = parseProgramOptions(argc, argv);
    if (!parsed.ok()) {
        std::cerr << program.name << ": " << parsed.error << "\n";
        return 2;
    }
    // A copy, because later steps fill it in: the scene may come from a recording and is then
    // rewritten as an asset path, and dataDir may become the replay folder.
    ProgramOptions o = parsed.options;
    if (o.help) {
        std::cout << programHelp(program.name);
        return 0;
    }
    // --check opens no window either, so it takes the headless path through the setup below.
    const bool headless = o.headless || o.check;

    // A script that does not load would leave a run with no input that still ends well, so a
    // scripted check would pass with nothing played.
    std::optional<ScriptedInput> script;
    if (!o.inputScript.empty()) {
        std::string error;
        script.emplace();
        if (!ScriptedInput::loadFile(o.inputScript, *script, error)) {
            std::cerr << program.name << ": " << error << "\n";
            return 2;
        }
    }
    // A recording says what its run started from; the replay starts from the same.
    std::optional<RecordingInfo> recorded;
    // A plain script has no recording block, and recorded then stays empty. Below, an engaged
    // recorded is what selects the session's seed, screen size, refresh rate and saves.
    if (script && !script->recording().is_null()) {
        std::string error;
        recorded.emplace();
        if (!readRecordingInfo(script->recording(), *recorded, error)) {
            std::cerr << program.name << ": input script " << o.inputScript << ": " << error << "\n";
            return 2;
        }
        if (recorded->program != program.name) {
            std::cerr << program.name << ": " << o.inputScript << " is a recording of " << recorded->program
                      << "; replay it with that program\n";
            return 2;
        }
        // --scene wins over the recorded scene. If both are empty, the session played the build
        // list and so does the replay.
        if (o.scene.empty()) o.scene = recorded->scene;
        // A differing --seed is allowed and merely warned about, since it changes the outcome
        // without making the replay impossible.
        if (o.seed && *o.seed != recorded->seed)
            std::cerr << program.name << ": --seed " << *o.seed << " instead of the recorded "
                      << recorded->seed << ": the replay draws other numbers than the session did\n";
    }
    // Copied out now because the script is moved into the platform options further down, while the
    // frame loop still needs these times.
    const std::vector<ScriptedInput::FrameRecord> frameTimes =
        script ? script->frameRecords() : std::vector<ScriptedInput::FrameRecord>{};

    // A negative value means no limit. A headless run with a script gets its end from that script
    // below; a windowed run without --frames keeps the negative value and goes on until it is
    // quit.
    std::int64_t lastFrame = o.frames;
    if (lastFrame < 0 && headless && !o.check && recorded) {
        // The session ended there; what came after was never played.
        lastFrame =
            static_cast<std::int64_t>(frameTimes.empty() ? script->lastFrame() : frameTimes.back().frame);
        std::cout << program.name << ": no --frames: the replay ends at frame " << lastFrame
                  << ", the recording's last frame\n";
    } else if (lastFrame < 0 && headless && !o.check && script) {
        lastFrame = static_cast<std::int64_t>(script->lastFrame() + kScriptEndFrames);
        std::cout << program.name << ": no --frames: the run ends at frame " << lastFrame << ", "
                  << kScriptEndFrames << " frames after the input script's last event\n";
    }
    // parseProgramOptions could compare these frames with --frames alone; here the end may also
    // come from the script. With a recording that ends at frame 300, "--dump-at 301=x" is refused
    // instead of ending well with no file written.
    for (auto* list : {&o.dumps, &o.screenshots})
        for (const FrameFile& f : *list)
            if (lastFrame > 0 && f.frame > static_cast<std::uint64_t>(lastFrame)) {
                std::cerr << program.name << ": " << (list == &o.dumps ? "--dump-at " : "--screenshot-at ")
                          << f.frame << " is after the last frame (" << lastFrame << ")\n";
                return 2;
            }

    ReplayFolder replayFolder; // outlives the engine, which writes into it to the end
    // The window outlives the engine: the renderer frees its GL objects while the context is alive.
    auto window = std::make_unique<GameWindow>();
    EngineConfig config;
    config.assetsDir = program.assetsDir;
    // The seed used is kept in config, because a new recording stores config.seed. With neither
    // source set, EngineConfig's default stands.
    if (o.seed)
        config.seed = *o.seed;
    else if (recorded)
        config.seed = recorded->seed;
    auto engine = std::make_unique<Engine>(config);
    // Needs the engine for its assets root. From here on o.scene is the asset path, which is also
    // the form a new recording stores.
    if (!o.scene.empty()) {
        const ScenePath scene = findScenePath(o.scene, engine->assets().root());
        if (!scene.ok()) {
            std::cerr << program.name << ": nothing to play: " << scene.error << "\n";
            return 2;
        }
        o.scene = scene.asset;
    }
    // --check skips this, as runCheck does its own reporting on the build list or scene and
    // answers with exit code 1.
    if (!o.check && !findScenes(*engine, program, o)) return 2;
    if (!headless) {
        std::string error;
        if (!window->open(program.name, recorded ? recorded->width : program.windowWidth,
                          recorded ? recorded->height : program.windowHeight, error)) {
            std::cerr << program.name << ": " << error << "\n";
            return 2;
        }
        // The screen takes the drawable size in pixels, which on a high-DPI display can be larger
        // than the size the window was opened with.
        window->describe(engine->screen());
    } else {
        // A headless run stands in for the program's window: scripted pointer positions, the UI's
        // layout and the camera's conversions then mean the same pixels as on screen.
        // A replay stands in for the window it was recorded in.
        engine->screen().width = recorded ? recorded->width : program.windowWidth;
        engine->screen().height = recorded ? recorded->height : program.windowHeight;
        if (recorded) engine->screen().refreshRate = recorded->refreshRate;
    }

    // Chosen before installPlatform, which passes dataDir on to the services. A folder named with
    // --data-dir is used as it is and is not removed afterwards.
    if (recorded && recorded->saves && o.dataDir.empty()) {
        if (!replayFolder.make(program.name)) {
            std::cerr << program.name << ": no temporary folder for the replay's saves\n";
            return 2;
        }
        o.dataDir = replayFolder.path();
        std::cout << program.name << ": the replay keeps its saves in " << o.dataDir << "\n";
    }

    PlatformOptions platformOptions;
    platformOptions.headless = headless;
    // The script is moved away here; later code works from frameTimes and recorded instead.
    platformOptions.input.script = std::move(script);
    platformOptions.services.appName = program.name;
    platformOptions.services.dataDir = o.dataDir;
    installPlatform(*engine, platformOptions);
    // Comes before runCheck and loadFirstScene, so the program's types are known when scenes are
    // read. An empty std::function would throw if called, hence the test.
    if (program.registerTypes) program.registerTypes(*engine);

    if (o.check) return runCheck(*engine, program, o);
    // The target folder comes from the Services subsystem, so this has to follow installPlatform,
    // and it has to precede the first scene, whose loading may read the saves.
    if (recorded && recorded->saves) {
        std::string error;
        if (!restoreSaves(engine->subsystem<Services>()->dataFolder(), *recorded->saves, error)) {
            std::cerr << program.name << ": " << error << "\n";
            return 2;
        }
    }
    // Opened before the first scene loads: its loading may read the saves the recording keeps.
    if (!o.recordFile.empty()) {
        makeParentFolder(o.recordFile);
        // Takes the values in effect, not those asked for: the seed after all overrides, the
        // screen as the window or the headless setup left it, and the resolved scene. Recording a
        // replay therefore describes the run that is happening.
        RecordingInfo info;
        info.program = program.name;
        info.seed = config.seed;
        info.width = engine->screen().width;
        info.height = engine->screen().height;
        info.refreshRate = engine->screen().refreshRate;
        info.scene = o.scene;
        info.saves = snapshotSaves(engine->subsystem<Services>()->dataFolder(), o.recordFile);
        auto recorder = std::make_unique<InputRecorder>();
        std::string error;
        if (!recorder->open(o.recordFile, recordingHeader(info), engine->screen(), error)) {
            std::cerr << program.name << ": " << error << "\n";
            return 1;
        }
        engine->subsystem<Input>()->setRecorder(std::move(recorder));
    }
    if (!loadFirstScene(*engine, program, o)) return 2;

    int status = 0;
    // Runs after a frame is over. A failed file sets status to 1 but lets the run go on, so later
    // dumps and screenshots are still tried. Several entries for the same frame are all written.
    auto afterFrame = [&](std::uint64_t frame) {
        for (const FrameFile& d : o.dumps) {
            if (d.frame != frame) continue;
            makeParentFolder(d.file);
            if (!writeSceneDump(*engine, d.file)) {
                std::cerr << program.name << ": could not write the dump " << d.file << "\n";
                status = 1;
            }
        }
        for (const FrameFile& s : o.screenshots)
            if (s.frame == frame) {
                std::string error;
                if (!saveScreenshot(s.file, engine->screen().width, engine->screen().height, error)) {
                    std::cerr << program.name << ": could not write the screenshot " << s.file << " ("
                              << error << ")\n";
                    status = 1;
                }
            }
    };

    // Frames with a recorded time last that long; the others take the run's own step.
    auto recordedTime = [&frameTimes](std::uint64_t frame) -> const ScriptedInput::FrameRecord* {
        // A binary search, which relies on the records being in frame order. With records for
        // frames 1, 2 and 5, asking for 3 lands on 5, which does not match, so the result is null;
        // asking for 5 returns that record.
        const auto at = std::lower_bound(
            frameTimes.begin(), frameTimes.end(), frame,
            [](const ScriptedInput::FrameRecord& r, std::uint64_t f) { return r.frame < f; });
        return at != frameTimes.end() && at->frame == frame ? &*at : nullptr;
    };
    if (headless) {
        HeadlessRunner runner(*engine, kSimulatedStep);
        // Frames count from 1 and the last one is included: with lastFrame 3 the loop steps frames
        // 1, 2 and 3. A quit request is seen before the next step, after the finished frame's
        // files are written.
        for (std::uint64_t frame = 1;
             !engine->quitRequested() && (lastFrame < 0 || frame <= std::uint64_t(lastFrame)); ++frame) {
            const ScriptedInput::FrameRecord* r = recordedTime(frame);
            // Set again for each frame so that a recorded length does not carry over: if frame 5
            // lasts 0.25 s and frame 6 has no record, frame 6 is back at 1/60 s.
            runner.setStepLength(r ? r->seconds : kSimulatedStep);
            // A record without a screen size leaves the current size alone. The size is applied
            // before the step, so the frame itself already sees it.
            if (r && r->width > 0) {
                engine->screen().width = r->width;
                engine->screen().height = r->height;
            }
            runner.step(1);
            afterFrame(frame);
        }
    } else {
#ifdef __EMSCRIPTEN__
        // The page runs the frames from here on; there is no file to write a dump or screenshot to.
        runInBrowser(std::move(engine), std::move(window));
        // engine and window have been moved from and are null now, so control must not reach the
        // code below that dereferences engine.
        return 0;
#else
        WindowedRunner runner(*engine, *window);
        // The callback holds a copy of recordedTime, which still refers to the local frameTimes;
        // that is valid because the runner ends before the vector does.
        if (!frameTimes.empty())
            runner.setFrameTimes([recordedTime](std::uint64_t frame) -> std::optional<float> {
                const ScriptedInput::FrameRecord* r = recordedTime(frame);
                return r ? std::optional<float>(r->seconds) : std::nullopt;
            });
        // With --frames the fixed step makes the run repeatable; otherwise a step of 0 is passed.
        runner.run(o.frames, o.frames > 0 ? kSimulatedStep : 0.0f, afterFrame);
#endif
    }
    if (const Input* input = engine->subsystem<Input>(); input && input->recorder()) {
        if (input->recorder()->failed()) {
            std::cerr << program.name << ": the recording " << o.recordFile
                      << " could not be written whole\n";
            status = 1;
        } else {
            std::cout << program.name << ": recorded " << engine->time().frameCount << " frames into "
                      << o.recordFile << "\n";
        }
    }
    // The runners that referred to the engine ended with their blocks, and the window and the
    // replay folder are still there for its teardown.
    engine.reset();
    return status;
}

} // namespace platform
