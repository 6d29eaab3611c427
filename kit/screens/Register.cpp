/*
 * Registers the screen components by name with the engine's registry and installs the frame rate
 * hook. The hook goes in as a subsystem because FrameRateSetter is no component and cannot be
 * constructed. Its install step checks for an existing hook, so that step adds nothing when
 * repeated.
 */
#include "kit/Kit.hpp"
#include "kit/screens/DamageableMonitor.hpp"
#include "kit/screens/FrameRateSetter.hpp"
#include "kit/screens/GameOverPanel.hpp"
#include "kit/screens/MenuController.hpp"
#include "kit/screens/PopulationCountMonitor.hpp"
#include "kit/screens/TransformationLevelMonitor.hpp"
#include "kit/screens/TweenCapacityInitializer.hpp"
#include "platform/core/Engine.hpp"

namespace Vantor {

void registerScreenTypes(platform::Engine& engine) {
    auto& r = engine.registry();
    r.component<Monitors::DamageableMonitor>("DamageableMonitor");
    r.component<Monitors::PopulationCountMonitor>("PopulationCountMonitor");
    r.component<Monitors::TransformationLevelMonitor>("TransformationLevelMonitor");
    r.component<GameOverPanel>("GameOverPanel");
    r.component<MenuController>("MenuController");
    r.component<TweenCapacityInitializer>("TweenCapacityInitializer");
    // The frame rate is set once, right after the first scene has loaded.
    FrameRateSetter::install(engine);
}

} // namespace Vantor
