#include "platform/app/Program.hpp"

#include "platform/app/GameWindow.hpp"
#include "platform/app/Platform.hpp"
#include "platform/app/ProgramOptions.hpp"
#include "platform/app/Screenshot.hpp"
#include "platform/app/WindowedRunner.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/HeadlessRunner.hpp"
#include "platform/core/SceneDump.hpp"
#include "platform/core/SceneLoader.hpp"

#include <filesystem>
#include <iostream>
#include <memory>

namespace platform {

namespace {

constexpr float kSimulatedStep = 1.0f / 60.0f;

void makeParentFolder(const std::string& file) {
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(file).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
}

void printErrors(const std::string& program, const std::vector<LoadError>& errors) {
    for (const LoadError& e : errors)
        std::cerr << program << ": " << e.text() << "\n";
}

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
    if (!o.scene.empty()) {
        // Scenes may still load others by build index.
        if (listExists) scenes.loadBuildList(program.buildList);
        const std::string file = engine.assets().resolve(o.scene);
        if (file.empty() || !std::filesystem::is_regular_file(file, ec)) {
            std::cerr << program.name << ": nothing to play: the scene " << o.scene
                      << " does not exist under " << engine.assets().root() << "\n";
            return false;
        }
        return true;
    }
    if (!listExists) {
        std::cerr << program.name << ": nothing to play: the build list " << program.buildList
                  << " does not exist under " << engine.assets().root() << "\n";
        return false;
    }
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

} // namespace

int runProgram(int argc, char** argv, const ProgramSpec& program) {
    const ParsedOptions parsed = parseProgramOptions(argc, argv);
    if (!parsed.ok()) {
        std::cerr << program.name << ": " << parsed.error << "\n";
        return 2;
    }
    const ProgramOptions& o = parsed.options;
    if (o.help) {
        std::cout << programHelp(program.name);
        return 0;
    }
    const bool headless = o.headless || o.check;

    // The window outlives the engine: the renderer frees its GL objects while the context is alive.
    GameWindow window;
    EngineConfig config;
    config.assetsDir = program.assetsDir;
    auto engine = std::make_unique<Engine>(config);
    if (!o.check && !findScenes(*engine, program, o)) return 2;
    if (!headless) {
        std::string error;
        if (!window.open(program.name, program.windowWidth, program.windowHeight, error)) {
            std::cerr << program.name << ": " << error << "\n";
            return 2;
        }
        window.describe(engine->screen());
    } else {
        // A headless run stands in for the program's window: scripted pointer positions, the UI's
        // layout and the camera's conversions then mean the same pixels as on screen.
        engine->screen().width = program.windowWidth;
        engine->screen().height = program.windowHeight;
    }

    PlatformOptions platformOptions;
    platformOptions.headless = headless;
    platformOptions.input.scriptPath = o.inputScript;
    platformOptions.services.appName = program.name;
    platformOptions.services.dataDir = o.dataDir;
    installPlatform(*engine, platformOptions);
    if (program.registerTypes) program.registerTypes(*engine);

    if (o.check) return runCheck(*engine, program, o);
    if (!loadFirstScene(*engine, program, o)) return 2;

    int status = 0;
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

    if (headless) {
        HeadlessRunner runner(*engine, kSimulatedStep);
        for (std::uint64_t frame = 1;
             !engine->quitRequested() && (o.frames < 0 || frame <= std::uint64_t(o.frames)); ++frame) {
            runner.step(1);
            afterFrame(frame);
        }
    } else {
        WindowedRunner runner(*engine, window);
        runner.run(o.frames, o.frames > 0 ? kSimulatedStep : 0.0f, afterFrame);
    }
    engine.reset();
    return status;
}

} // namespace platform
