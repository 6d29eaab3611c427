#pragma once
// Invariant checks of the engine, on in every build without NDEBUG (the debug and asan presets),
// compiled out of release builds. A broken invariant is a caller's bug, never bad input: the check
// names the rule and the place, then aborts, so the fault is seen where it happens rather than as
// a corrupted frame later. Bad input keeps its clear errors and fallbacks in every build.

namespace platform::detail {
[[noreturn]] void invariantBroken(const char* condition, const char* rule, const char* file, int line);
}

#ifdef NDEBUG
#define PLATFORM_ASSERT(condition, rule) static_cast<void>(sizeof(!(condition)))
#else
#define PLATFORM_ASSERT(condition, rule)                                                                     \
    ((condition) ? static_cast<void>(0)                                                                      \
                 : ::platform::detail::invariantBroken(#condition, rule, __FILE__, __LINE__))
#endif
