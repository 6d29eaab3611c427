#pragma once
// Starting a program from a test (the game or the kit: a check, a screenshot, a replay in a
// window), and what a test puts before its command line.
//
// Under the address sanitizer the program's leak check at exit also sees what the system's
// libraries leak (D-Bus, X11, the software GL driver). Those are suppressed by scripts/lsan.supp;
// the software GL driver is kept loaded (it is unloaded with the display, and a leak from an
// unloaded library cannot be told apart from ours) so that its leaks are named and suppressed too.
// Leak detection itself stays on. Without the sanitizer the prefix is empty.

#include <string>

namespace testing_support {

/// Runs a shell command and returns what it printed on standard output; `status` is its wait status
/// (-1 when it could not be started).
std::string runCommand(const std::string& command, int& status);

/// "env LSAN_OPTIONS=... " under the address sanitizer, else "".
std::string leakCheckEnvironment();

} // namespace testing_support
