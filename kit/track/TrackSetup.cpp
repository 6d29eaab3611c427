/*
 * Sets the clock and the layer rules on waking and undoes only the layer rules on destruction,
 * both times by walking the same list of pairs.
 */
#include "kit/track/TrackSetup.hpp"

#include "platform/core/Engine.hpp"
#include "platform/physics/PhysicsWorld.hpp"

#include <cmath>

namespace Vantor {

void TrackSetup::reflect(platform::TypeBuilder<TrackSetup>& t) {
    t.field("_ignoredLayerPairs", &TrackSetup::_ignoredLayerPairs);
}

void TrackSetup::awake() {
    engine().time().timeScale = 1;
    apply(false);
}

void TrackSetup::onDestroy() {
    apply(true);
}

void TrackSetup::apply(bool collide) {
    auto* world = engine().subsystem<platform::PhysicsWorld>();
    if (!world) return;
    // Layers are stored as floats, so they are rounded, not cut off: 7.9999 means layer 8.
    for (const platform::Vec2& pair : _ignoredLayerPairs)
        world->setLayerCollision(static_cast<int>(std::lround(pair.x)), static_cast<int>(std::lround(pair.y)),
                                 collide);
}

} // namespace Vantor
