#pragma once
// A PNG of what the current GL context has drawn into its back buffer (before it is shown).

#include <string>

namespace platform {

/// Reads `width` by `height` pixels of the back buffer and writes them to `file` (folders made as
/// needed); false with the reason in `error`.
[[nodiscard]] bool saveScreenshot(const std::string& file, int width, int height, std::string& error);

} // namespace platform
