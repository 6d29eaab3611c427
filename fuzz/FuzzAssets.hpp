#pragma once
// What the scene and input-script targets share: a private copy of assets/ they may overwrite, and
// a headless engine with the whole platform and the kit installed, as the programs make it.

#include "platform/core/Engine.hpp"

#include <memory>
#include <string>

namespace fuzzing {

/// A copy of the project's assets folder, made once per process under the system's temporary
/// folder and removed at exit. Every file is restored by the target that changes it.
const std::string& assetsCopy();

/// A per-process scratch folder (private data, input scripts).
const std::string& scratchDir();

/// A headless engine reading from assetsCopy(); `scriptPath` plays scripted input as `--input` does.
std::unique_ptr<platform::Engine> makeEngine(const std::string& scriptPath = {});

/// Writes a whole file; traps when it cannot (the target would test nothing).
void writeFile(const std::string& path, const std::string& text);

} // namespace fuzzing
