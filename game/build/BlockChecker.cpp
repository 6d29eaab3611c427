/*
 * Turns a controlled block's contact with another block into tower membership, during the build
 * stage and once per block. Setting locked both stops the steering in BlockBehaviour::fixedUpdate
 * and rejects later contacts here, so the lists are joined a single time.
 */
#include "game/build/BlockChecker.hpp"

#include "game/build/BuildManager.hpp"
#include "game/build/Stage.hpp"
#include "game/meta/AudioManager.hpp"
#include "game/meta/Tutorial_Manager.hpp"
#include "platform/core/Engine.hpp"
#include "platform/physics/Rigidbody.hpp"

void BlockChecker::onCollisionEnter(const platform::Collision& collision) {
    BuildManager* build = BuildManager::instance.get();
    platform::GameObject* self = &gameObject();
    platform::GameObject* other = collision.gameObject;
    if (!build || !other) return;
    // Other blocks carry this probe too, so contacts of blocks that are neither spawned nor
    // dropped from the bar are ignored.
    const bool controlled = build->spawnedObject.get() == self || droppedFromBar;
    if (!controlled) return;
    bool upward = false;
    for (const platform::ContactPoint& c : collision.contacts)
        if (glm::distance(c.normal, platform::math::kUp) < 5) upward = true;
    if (!upward || locked || !other->compareTag("block") || !stageIsBuilding() || other == self) return;

    AudioManager::playSound("blok koyma");
    build->addObject(self);
    build->addHoldingObject(self);
    locked = true;
    if (platform::Rigidbody* body = getComponent<platform::Rigidbody>()) body->setKinematic(false);
    if (build->platform) transform().setParent(&build->platform->transform(), true);
    // A block from the bar leaves the slot alone, as another block may be waiting in it.
    if (build->spawnedObject.get() == self) build->spawnedObject = nullptr;
    if (Tutorial_Manager* tutorial = build->tutorial_Manager.get())
        if (tutorial->currentEvent == 3) tutorial->openStartEvent();
}
