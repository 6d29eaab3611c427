#pragma once
// The build-stage set of the level scenes with a level controller in the run stage, plus helpers to
// put blocks straight onto the platform (bottom layer) or higher in the stack without playing the
// build stage, and to make trigger entries by the courier or by anything else.

#include "game/build/BuildScene.hpp"

#include "game/build/BlockChecker.hpp"
#include "platform/physics/BoxCollider.hpp"

#include <vector>

namespace run_test {

using namespace build_test;

class RunScene : public BuildScene {
public:
    explicit RunScene(SceneOptions o = {}) : BuildScene(o) {
        courier = &engine().createObject("Courier");
        courier->setTag("Player");
        courierCollider = &courier->addComponent<platform::BoxCollider>();
        stranger = &engine().createObject("Falling Thing");
        strangerCollider = &stranger->addComponent<platform::BoxCollider>();
        setStage(levelManager::LevelType::RUNNING);
    }

    /// A block of `kind` resting on the platform at sideways offset `z` and height `layer` (0 is
    /// the bottom layer), registered as the tower, stack and, for layer 0, the bottom layer.
    GameObject* block(blockData::BlockType kind, float z = 0, int layer = 0) {
        GameObject& b = engine().instantiate(*templateAt(kBlockTemplates[kind]), &platform->transform());
        b.transform().setLocalPosition(Vec3(0, 0.21f + 0.3f * static_cast<float>(layer), z));
        if (auto* checker = b.getComponentInChildren<BlockChecker>(true)) checker->locked = true;
        if (auto* behaviour = b.getComponent<BlockBehaviour>()) behaviour->onPlatform = layer == 0;
        build->addObject(&b);
        build->addHoldingObject(&b);
        if (layer == 0) build->addOnPlatformObject(&b);
        if (auto* body = b.getComponent<platform::Rigidbody>()) body->setKinematic(true);
        return &b;
    }

    GameObject* courier = nullptr;
    platform::Collider* courierCollider = nullptr;
    GameObject* stranger = nullptr;
    platform::Collider* strangerCollider = nullptr;
};

} // namespace run_test
