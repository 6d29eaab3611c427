#pragma once
// A JSON picture of the running game: every object with its name, tag, active flags, world position
// and rotation, and every component's registered fields. Tests and the runner use it to look inside.

#include "platform/core/Reflection.hpp"

#include <string>

namespace platform {

class Engine;
class GameObject;

Json dumpObject(const GameObject& o);
/// {"scene": path, "buildIndex": n, "frame": n, "objects": [...], "persistent": [...]}
Json dumpScene(Engine& engine);
[[nodiscard]] bool writeSceneDump(Engine& engine, const std::string& file);

} // namespace platform
