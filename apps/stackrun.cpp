// The game.
#include "game/Game.hpp"
#include "platform/app/Program.hpp"

// Delegates to runProgram, passing registerGame as a hook; its result becomes the exit status.
int main(int argc, char** argv) {
    return platform::runProgram(argc, argv, {"stackrun", "game/build.json", registerGame});
}
