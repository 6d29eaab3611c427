#pragma once
// The one nearness test the street's moving obstacles share: does any collider on the mask's
// layers lie within `radius` of `centre`.

#include "platform/core/Math.hpp"
#include "platform/physics/LayerMask.hpp"

namespace platform {
class Engine;
}

bool courierWithin(platform::Engine& engine, const platform::Vec3& centre, float radius,
                   platform::LayerMask mask);
