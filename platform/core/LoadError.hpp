#pragma once
#include <string>

namespace platform {

/// One thing wrong with a scene, template or asset file: where, and what.
struct LoadError {
    std::string file;
    std::string objectPath;
    std::string field;
    std::string message;
    std::string text() const;
};

} // namespace platform
