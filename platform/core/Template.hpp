#pragma once
// A template: a stored object tree from a file under assets/ that spawns as a copy.
// Its objects are never part of a scene and never run hooks.

#include "platform/core/Asset.hpp"

#include <cstddef>

namespace platform {

class GameObject;

class Template : public Asset {
public:
    explicit Template(GameObject* root, int height = 1, std::size_t objectCount = 1)
        : root_(root), height_(height), objectCount_(objectCount) {}
    ~Template() override;
    GameObject& root() const { return *root_; }
    /// Levels of objects in the tree, the root being one.
    int height() const { return height_; }
    std::size_t objectCount() const { return objectCount_; }

private:
    GameObject* root_;
    int height_;
    std::size_t objectCount_;
};

} // namespace platform
