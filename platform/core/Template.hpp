#pragma once
// A template: a stored object tree from a file under assets/ that spawns as a copy.
// Its objects are never part of a scene and never run hooks.

#include "platform/core/Asset.hpp"

namespace platform {

class GameObject;

class Template : public Asset {
public:
    explicit Template(GameObject* root) : root_(root) {}
    ~Template() override;
    GameObject& root() const { return *root_; }

private:
    GameObject* root_;
};

} // namespace platform
