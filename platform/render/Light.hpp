#pragma once
// The scene's sun: a directional light shining along its object's forward, and the ambient light
// that reaches every surface. The first enabled light on an active object lights the scene.

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"

namespace platform {

class Light : public Component {
public:
    Color color = Color::white();
    float intensity = 1;
    Color ambientColor{0.42f, 0.45f, 0.52f, 1};
    bool shadows = true;
    float shadowStrength = 0.6f; ///< 0: shadows invisible, 1: shadowed surfaces get ambient light only
    float shadowDistance = 40;   ///< shadows are drawn this far along the view

    static void reflect(TypeBuilder<Light>& t);

    /// The direction the light travels (the object's forward).
    Vec3 direction() const;

    void onEnable() override;
    void onDisable() override;
};

} // namespace platform
