/*
 * Enrols a light with the engine's RenderSystem while it is enabled, withdraws it when disabled,
 * and names its fields for reflection.
 */
#include "platform/render/Light.hpp"

#include "platform/core/Engine.hpp"
#include "platform/render/RenderSystem.hpp"

namespace platform {

void Light::reflect(TypeBuilder<Light>& t) {
    t.field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("ambientColor", &Light::ambientColor)
        .field("shadows", &Light::shadows)
        .field("shadowStrength", &Light::shadowStrength)
        .field("shadowDistance", &Light::shadowDistance);
}

Vec3 Light::direction() const {
    return transform().forward();
}

void Light::onEnable() {
    // An engine without a RenderSystem is accepted: the light is then not registered.
    if (auto* rs = engine().subsystem<RenderSystem>()) rs->add(*this);
}

void Light::onDisable() {
    if (auto* rs = engine().subsystem<RenderSystem>()) rs->remove(*this);
}

} // namespace platform
