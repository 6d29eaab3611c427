#pragma once
// What a test puts before the command line of a program it starts (the game or the kit, for a
// screenshot or a replay in a window).
//
// Under the address sanitizer the program's leak check at exit also sees what the system's
// libraries leak (D-Bus, X11, the software GL driver). Those are suppressed by scripts/lsan.supp;
// the software GL driver is kept loaded (it is unloaded with the display, and a leak from an
// unloaded library cannot be told apart from ours) so that its leaks are named and suppressed too.
// Leak detection itself stays on. Without the sanitizer the prefix is empty.

#include <string>

namespace testing_support {

/// "env LSAN_OPTIONS=... " under the address sanitizer, else "".
std::string leakCheckEnvironment();

} // namespace testing_support
