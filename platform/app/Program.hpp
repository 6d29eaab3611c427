#pragma once
// The entry of both programs. `main` hands its command line and what makes the program itself:
//   int main(int argc, char** argv) { return platform::runProgram(argc, argv, {"crowdkit", "kit/build.json",
//   registerKit}); }
// runProgram reads the developer options (--help lists them), builds the engine with every module
// (installPlatform), lets the program register its component types, then checks, or plays the build
// list from index 0 (or one --scene) in the window or headless.

#include <functional>
#include <string>

namespace platform {

class Engine;

struct ProgramSpec {
    std::string name;      ///< program name (window title, private data folder)
    std::string buildList; ///< build list under assets/
    std::function<void(Engine&)> registerTypes;
    int windowWidth = 540;
    int windowHeight = 960;
    std::string assetsDir{}; ///< empty: the project's assets folder
};

/// Exit codes: 0 done, 1 errors found (--check) or an output file could not be written, 2 bad
/// options or nothing to play.
int runProgram(int argc, char** argv, const ProgramSpec& program);

} // namespace platform
