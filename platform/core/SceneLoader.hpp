#pragma once
// Scene and template files.
//
// Scene:    {"objects": [OBJECT, ...]}
// Template: {"root": OBJECT}
// OBJECT:   {"id": "runner", "name": "Runner", "tag": "Player", "layer": 3, "active": true,
//            "persistent": false, "position": [x,y,z], "rotation": [ex,ey,ez], "scale": [x,y,z],
//            "components": [{"type": "RunnerMover", "id": "mover", "enabled": true,
//                            "fields": {"_forwardMoveSpeed": 4, "_gameObjectToTurn": "#visual"}}],
//            "children": [OBJECT, ...]}
// or a template instance: {"template": "kit/templates/gate.json", ...the keys above...,
//            "overrides": {"": {"Gate": {"_amount": 5}}, "Label": {"TextMesh": {"text": "+5"}}}}
// References inside a file: "#id", "#id/Child/Grandchild"; a component reference may name an
// object, whose first component of the wanted type is taken. Assets and templates are paths under
// assets/. Positions and rotations are local (Euler degrees).
//
// Limits: objects nest at most kMaxObjectDepth levels, counting the objects a template instance
// brings; one file makes at most kMaxObjects objects, its templates' included; assets load one
// another (templates in templates, materials) at most AssetStore::kMaxLoadChain deep. Beyond them a
// file is refused with an error, so no file can exhaust the stack of the loader or of the hooks
// that walk a tree, or the memory by templates that multiply.

#include "platform/core/LoadError.hpp"
#include "platform/core/Reflection.hpp"

#include <memory>
#include <string>
#include <vector>

namespace platform {

class Engine;
class AssetStore;
class Template;
class GameObject;

class SceneLoader {
public:
    static constexpr int kMaxObjectDepth = 128;
    static constexpr std::size_t kMaxObjects = 250000;

    /// Builds a scene file into the live scene; objects wake up only if the whole file is sound.
    [[nodiscard]] static bool loadScene(Engine& engine, std::string_view path,
                                        std::vector<LoadError>& errors);
    [[nodiscard]] static std::unique_ptr<Template> loadTemplate(AssetStore& store, const std::string& path,
                                                                std::vector<LoadError>& errors);
    /// Everything wrong with one scene file, without running it.
    [[nodiscard]] static std::vector<LoadError> checkScene(Engine& engine, std::string_view path);
    /// Every error of every scene of a build list (and of the list itself).
    [[nodiscard]] static std::vector<LoadError> checkBuildList(Engine& engine,
                                                               std::string_view buildListPath);
};

} // namespace platform
