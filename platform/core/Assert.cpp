#include "platform/core/Assert.hpp"

#include <cstdio>
#include <cstdlib>

namespace platform::detail {

void invariantBroken(const char* condition, const char* rule, const char* file, int line) {
    // Straight to standard error: the log may be what is broken, and nothing runs after this.
    std::fprintf(stderr, "invariant broken: %s (%s) at %s:%d\n", rule, condition, file, line);
    std::fflush(stderr);
    std::abort();
}

} // namespace platform::detail
