// The crowd-runner kit's own program: its scenes, played with the developer options of runProgram.
#include "kit/Kit.hpp"
#include "platform/app/Program.hpp"

int main(int argc, char** argv) {
    return platform::runProgram(argc, argv, {"crowdkit", "kit/build.json", Vantor::registerKit});
}
