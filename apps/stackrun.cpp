// The game.
#include "platform/app/Program.hpp"

namespace {
// The game's component types join here once the game registers them.
void registerGame(platform::Engine&) {}
} // namespace

int main(int argc, char** argv) {
    return platform::runProgram(argc, argv, {"stackrun", "game/build.json", registerGame});
}
