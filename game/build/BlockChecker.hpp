#pragma once
// The landing probe on a block's root: the first contact of the controlled block with a
// "block"-tagged collider in the build stage makes it a member of the tower, physics-driven and a
// child of the platform, and frees the spawn for the next block.

#include "platform/core/Component.hpp"
#include "platform/physics/PhysicsListeners.hpp"

class BlockChecker : public platform::Component, public platform::ContactListener {
public:
    /// Set once the block has landed; never stored in scene data.
    bool locked = false;
    /// Dropped from the block bar: lands like the requested block though it is not the build
    /// controller's spawned block. Not scene data.
    bool droppedFromBar = false;

    static void reflect(platform::TypeBuilder<BlockChecker>&) {}

    void onCollisionEnter(const platform::Collision& collision) override;
};
