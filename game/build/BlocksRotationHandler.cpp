/*
 * Bends the held stack sideways in the running stage. Each update tweens a reference point against
 * the courier's sideways velocity, then rotateBlocks derives a curve from that point's offset to
 * the platform and writes position and lean to each block in holdingBlocks. Blocks that lean too
 * far are released through BlockBehaviour::fallFromTower and then dropped from the manager's
 * lists. start must run first, since it records the rest positions that update measures from.
 */
#include "game/build/BlocksRotationHandler.hpp"

#include "game/build/BlockBehaviour.hpp"
#include "game/build/BuildManager.hpp"
#include "game/build/blockData.hpp"
#include "game/flow/levelManager.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/physics/CharacterController.hpp"
#include "platform/tween/Tweens.hpp"

#include <cmath>
#include <string>

namespace {
// Searches the given roots instead of using BuildManager::instance, so the scene check does not
// depend on awakened components. The first manager found decides, even if its platform is unset.
const platform::GameObject* scenePlatform(std::span<platform::GameObject* const> roots) {
    for (platform::GameObject* root : roots)
        if (const BuildManager* build = root->getComponentInChildren<BuildManager>(true))
            return build->platform.get();
    return nullptr;
}
} // namespace

void BlocksRotationHandler::reflect(platform::TypeBuilder<BlocksRotationHandler>& t) {
    t.requiredField("referencePoint", &BlocksRotationHandler::referencePoint)
        .field("rotateFactor", &BlocksRotationHandler::rotateFactor)
        .field("swerveReference", &BlocksRotationHandler::swerveReference)
        .field("fallThresh", &BlocksRotationHandler::fallThresh)
        .field("rotationFallForce", &BlocksRotationHandler::rotationFallForce)
        .field("initialReferencePosition", &BlocksRotationHandler::initialReferencePosition)
        .field("maxYdiff", &BlocksRotationHandler::maxYdiff)
        .op("rotateBlocks", &BlocksRotationHandler::rotateBlocks)
        // The sway divides by the reference point's height above the platform, squared.
        .sceneCheck(
            [](const BlocksRotationHandler& h, std::span<platform::GameObject* const> roots) -> std::string {
                const platform::GameObject* reference = h.referencePoint.get();
                const platform::GameObject* platformObject = scenePlatform(roots);
                if (!reference || !platformObject) return {};
                const float height =
                    reference->transform().position().y - platformObject->transform().position().y;
                if (height > 0) return {};
                return "the sway reference point must stand above the platform (it is " +
                       std::to_string(height) + " above it)";
            });
}

void BlocksRotationHandler::start() {
    const BuildManager* build = BuildManager::instance.get();
    const platform::GameObject* platformObject = build ? build->platform.get() : nullptr;
    if (const platform::GameObject* reference = referencePoint.get()) {
        const platform::Vec3 r = reference->transform().position();
        maxYdiff = platformObject ? r.y - platformObject->transform().position().y : 0.0f;
        initialReferencePosition = r;
    }
    // Kept as the baseline for the platform's own z movement, so the reference point can follow
    // the platform without that movement counting as sway.
    initialPlatformZ_ = platformObject ? platformObject->transform().position().z : 0.0f;
    falledObject.clear();
    falledObject.reserve(64);
}

void BlocksRotationHandler::update() {
    const levelManager* level = levelManager::instance.get();
    if (!level || level->currentLevel != levelManager::LevelType::RUNNING) return;
    platform::GameObject* reference = referencePoint.get();
    if (!reference) return;
    const platform::CharacterController* controller = swerveReference.get();
    const float sideways = controller ? controller->velocity().z : 0.0f;
    const BuildManager* build = BuildManager::instance.get();
    const platform::GameObject* platformObject = build ? build->platform.get() : nullptr;
    const float platformShift =
        platformObject ? platformObject->transform().position().z - initialPlatformZ_ : 0.0f;
    platform::Transform& r = reference->transform();
    const platform::Vec3 now = r.position();
    // A tween every frame: recyclable, so that its storage serves the next one and the sway
    // allocates nothing.
    platform::tw::move(r, platform::Vec3(now.x, now.y, initialReferencePosition.z + platformShift - sideways),
                       0.2f)
        .setRecyclable();
    rotateBlocks();
}

void BlocksRotationHandler::rotateBlocks() {
    BuildManager* build = BuildManager::instance.get();
    const platform::GameObject* platformObject = build ? build->platform.get() : nullptr;
    const platform::GameObject* reference = referencePoint.get();
    if (!platformObject || !reference) return;
    const platform::Vec3 p = platformObject->transform().position();
    const platform::Vec3 r = reference->transform().position();
    maxYdiff = r.y - p.y;
    const float height = r.y - p.y;
    // A reference at or below the platform has no height to divide by (the checker refuses such
    // scenes); the stack then keeps its pose rather than taking infinite or undefined shifts.
    if (!(height > 0)) return;
    // Scales a parabola that is 0 at the platform and reaches the reference point's full z offset
    // at its height. A height of 10 and an offset of 2 give k = 0.02.
    const float k = (r.z - p.z) / (height * height);

    for (const BuildManager::BlockRef& ref : build->holdingBlocks) {
        platform::GameObject* block = ref.get();
        if (!block) continue;
        blockData* data = block->getComponent<blockData>();
        if (!data) continue;
        platform::Transform& t = block->transform();
        // Reduces to the block's height above the platform. With k = 0.02, a block at 5 shifts by
        // 0.5 and one at 10 by 2, so upper blocks sway far more than lower ones.
        const float h = maxYdiff - (r.y - t.position().y);
        const float shift = k * h * h;
        const platform::Vec3 local = t.localPosition();
        // Shift and lean are added to the stored defaults, so each call replaces the previous pose
        // instead of accumulating on it.
        t.setLocalPosition(platform::Vec3(local.x, local.y, shift + data->defaultPositionVector.z));
        const float lean = shift * rotateFactor;
        t.setEulerAngles(platform::Vec3(lean + data->defaultRotationVector.x, data->defaultRotationVector.y,
                                        data->defaultRotationVector.z));
        if (std::abs(lean) > fallThresh) {
            // The sign of the lean picks the force: x for a positive lean, y for a negative one.
            if (BlockBehaviour* behaviour = block->getComponent<BlockBehaviour>())
                behaviour->fallFromTower(lean > 0 ? rotationFallForce.x : rotationFallForce.y);
            falledObject.emplace_back(block);
        }
    }
    // Removal waits until the loop above is done, because taking entries out of holdingBlocks
    // while iterating it would invalidate the iteration.
    for (const platform::Ref<platform::GameObject>& ref : falledObject)
        if (platform::GameObject* block = ref.get()) {
            build->removeHoldingObject(block);
            build->removeObject(block);
            build->removeOnPlatformObject(block);
        }
    // Clearing keeps the capacity reserved in start, so later falls can reuse the storage.
    falledObject.clear();
}
