/*
 * Runs shell commands for tests and builds the environment prefix that a leak-checked build puts
 * before them.
 */
#include "support/ChildProgram.hpp"

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace testing_support {

namespace {
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kLeakChecked = true;
#elif defined(__has_feature)
// Kept in its own branch so that compilers without __has_feature never have to parse it.
constexpr bool kLeakChecked = __has_feature(address_sanitizer);
#else
constexpr bool kLeakChecked = false;
#endif
} // namespace

std::string runCommand(const std::string& command, int& status) {
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) {
        status = -1;
        return out;
    }
    std::array<char, 512> buf{};
    while (fgets(buf.data(), buf.size(), pipe.get()))
        out += buf.data();
    // release() gives up the pipe first, so the deleter cannot close it a second time.
    status = pclose(pipe.release());
    return out;
}

std::string leakCheckEnvironment() {
    if (!kLeakChecked) return "";
    // Two levels up from the fixtures folder: /r/tests/fixtures gives /r.
    const std::filesystem::path root =
        std::filesystem::path(STACKRUN_TEST_FIXTURES).parent_path().parent_path();
    std::string env = "env LSAN_OPTIONS=suppressions='" + (root / "scripts/lsan.supp").string() + "'";
    for (const char* driver : {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "/usr/lib/dri/swrast_dri.so"})
        if (std::filesystem::exists(driver)) {
            // A preloaded library comes ahead of the sanitizer's runtime, whose link order check
            // would otherwise stop the program.
            env += std::string(" LD_PRELOAD=") + driver + " ASAN_OPTIONS=verify_asan_link_order=0";
            break;
        }
    return env + " ";
}

} // namespace testing_support
