#pragma once
// The engine's tree operations that the scene loader builds on: objects made outside the live
// tree, copies of template trees, components attached as loaded, and a loaded tree brought to life
// or freed. Only platform/core uses these; everyone else goes through Engine's own interface.

#include "platform/core/Engine.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::detail {

struct EngineInternals {
    static GameObject& createDetached(Engine& e, std::string name, Region region) {
        return e.createDetached(std::move(name), region);
    }
    static GameObject& cloneTree(Engine& e, const GameObject& source, Region region, bool born,
                                 Transform* parent) {
        return e.cloneTree(source, region, born, parent);
    }
    static Component& addComponentTo(Engine& e, GameObject& o, std::unique_ptr<Component> c,
                                     const TypeInfo& type, std::uint32_t hooks) {
        return e.addComponentTo(o, std::move(c), type, hooks);
    }
    static void birth(Engine& e, GameObject& root) { e.birth(root); }
    static void freeTree(Engine& e, GameObject& root) { e.freeTree(root); }
    static void freeTrees(Engine& e, const std::vector<GameObject*>& roots) { e.freeTrees(roots); }
};

} // namespace platform::detail
