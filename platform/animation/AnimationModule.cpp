/*
 * Connects animation to an engine: component types, asset loaders and the system that steps the
 * players. Both loaders first have the store read the JSON, return null if that fails, and
 * otherwise pass the document to the asset's own fromJson.
 */
#include "platform/animation/AnimationModule.hpp"

#include "platform/animation/Animation.hpp"
#include "platform/animation/AnimationClip.hpp"
#include "platform/animation/AnimationSystem.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/animation/AnimatorController.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/SceneLoader.hpp"

namespace platform {

void installAnimation(Engine& engine) {
    // The system's presence marks the work as done, so a second call on the same engine changes
    // nothing and registers nothing twice.
    if (engine.subsystem<AnimationSystem>()) return;
    engine.registry().component<Animator>("Animator");
    engine.registry().component<Animation>("Animation");
    engine.assets().registerLoader<AnimationClip>(
        [](AssetStore& store, const std::string& path,
           std::vector<LoadError>& errors) -> std::unique_ptr<Asset> {
            Json doc;
            if (!store.readJson(path, doc, errors)) return nullptr;
            return AnimationClip::fromJson(doc, path, errors);
        });
    engine.assets().registerLoader<AnimatorController>(
        [](AssetStore& store, const std::string& path,
           std::vector<LoadError>& errors) -> std::unique_ptr<Asset> {
            Json doc;
            if (!store.readJson(path, doc, errors)) return nullptr;
            // Unlike a clip, a controller is also given the store it was loaded through.
            return AnimatorController::fromJson(store, doc, path, errors);
        });
    engine.addSubsystem<AnimationSystem>();
}

} // namespace platform
