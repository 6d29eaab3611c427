/*
 * Settles one delivery on the first trigger entry and ignores later ones through trigered. The
 * handler searches the build manager's bottom layer for a block of the type the customer wants,
 * sends that block off and credits the level. Every other outcome falls through to the failure
 * colour at the end.
 */
#include "game/run/customerPoint.hpp"

#include "game/build/BlockBehaviour.hpp"
#include "game/build/BuildManager.hpp"
#include "game/build/blockData.hpp"
#include "game/flow/levelManager.hpp"
#include "game/meta/AudioManager.hpp"
#include "game/run/Customer.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/render/TextMesh.hpp"

#include <string>

void customerPoint::reflect(platform::TypeBuilder<customerPoint>& t) {
    t.field("customer", &customerPoint::customer)
        .field("renderer", &customerPoint::renderer)
        .field("defaultColor", &customerPoint::defaultColor)
        .field("successColor", &customerPoint::successColor)
        .field("failureColor", &customerPoint::failureColor)
        .field("coinInfo", &customerPoint::coinInfo)
        .field("coinText", &customerPoint::coinText)
        .field("trigered", &customerPoint::trigered)
        .op("setTextInfo", &customerPoint::setTextInfo);
}

namespace {
// Does nothing if the renderer or its first material is missing, so callers may pass a null
// renderer.
void paint(platform::MeshRenderer* renderer, const char* property, const platform::Color& c) {
    if (!renderer) return;
    if (platform::Material* m = renderer->material(0)) m->setColor(property, c);
}
} // namespace

void customerPoint::awake() {
    paint(renderer.get(), "_Color", defaultColor);
}

void customerPoint::onTriggerEnter(platform::Collider& other) {
    if (trigered) return;
    Customer* wants = customer.get();
    BuildManager* build = BuildManager::instance.get();
    // An entry by another object, or one made while the customer or the build manager is missing,
    // also settles the point as a miss.
    if (other.gameObject().compareTag("Player") && wants && build) {
        // The walk stops at the first match, and the delivery takes the block out of the bottom
        // layer at once, so the list is not walked after it changes.
        for (const BuildManager::BlockRef& ref : build->blocksOnPlatform) {
            platform::GameObject* block = ref.get();
            const blockData* data = block ? block->getComponent<blockData>() : nullptr;
            // Empty references and blocks without blockData are passed over. The first match in
            // list order is taken: for a customer who wants B, the list A, B, B gives up its
            // second entry.
            if (!data || data->type != wants->cargoType) continue;
            if (BlockBehaviour* behaviour = block->getComponent<BlockBehaviour>())
                behaviour->goToCustomer(wants->gameObject(), 0.5f);
            paint(renderer.get(), "_BaseColor", successColor);
            trigered = true;
            // The block has been sent and the point settled by now, so a missing level manager
            // costs only the count and the gold. With gainByGate 5, gold of 20 becomes 25.
            if (levelManager* level = levelManager::instance.get()) {
                level->satisfiedCustommer += 1;
                level->obtainedGold += level->gainByGate;
            }
            if (platform::GameObject* info = coinInfo.get()) info->setActive(true);
            setTextInfo();
            AudioManager::playSound("coin");
            // Leaving here keeps a delivery from reaching the failure colour below.
            return;
        }
    }
    // Reached when the list ran out without a match or was not searched at all.
    paint(renderer.get(), "_BaseColor", failureColor);
    trigered = true;
}

// Shows the gain of a single delivery, not the total, and leaves the label as it is when there is
// no level manager.
void customerPoint::setTextInfo() {
    platform::TextMesh* label = coinText.get();
    const levelManager* level = levelManager::instance.get();
    if (label && level) label->text = std::to_string(level->gainByGate);
}
