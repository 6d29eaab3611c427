// The crowd-runner kit's own program: its scenes, played with the developer options of runProgram.
#include "platform/app/Program.hpp"

namespace {
// The kit's component types join here once the kit registers them.
void registerKit(platform::Engine&) {}
} // namespace

int main(int argc, char** argv) {
    return platform::runProgram(argc, argv, {"crowdkit", "kit/build.json", registerKit});
}
