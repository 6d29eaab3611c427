#pragma once
// Everything one frame draws, gathered by the render system from the scene and handed to a
// back-end: the camera's matrices, the light and its shadow volume, the visible mesh draws (one per
// sub-mesh), the shadow casters, particles, 3D texts and the screen overlays. Lists are kept between
// frames so that filling them allocates nothing once they have grown.

#include "platform/core/Math.hpp"

#include <cstdint>
#include <vector>

namespace platform {

class Mesh;
class Material;
class TextMesh;
class DrawList2D;

struct MeshDraw {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    Mat4 model{1};
    std::uint32_t subMesh = 0;
    float viewDepth = 0; ///< distance along the camera's forward, for sorting
};

struct ParticleDraw {
    Vec3 position{0};
    float size = 0;
    Color color;
    float viewDepth = 0; ///< distance along the camera's forward, for sorting
};

struct TextDraw {
    const TextMesh* text = nullptr;
    Mat4 placement{1}; ///< the text's origin, turned to the camera for billboards
    float viewDepth = 0;
};

struct FrameStats {
    int renderers = 0; ///< renderers shown
    int culled = 0;    ///< renderers outside the view
    int meshDraws = 0; ///< sub-mesh draws submitted
    int shadowCasters = 0;
    int particles = 0;
    int texts = 0;
};

struct RenderFrame {
    static constexpr int kShadowMapSize = 2048;

    int width = 0, height = 0;
    bool hasCamera = false;
    Color clearColor = Color::black();
    Mat4 view{1}, projection{1}, viewProjection{1};
    Vec3 cameraPosition{0}, cameraRight{1, 0, 0}, cameraUp{0, 1, 0}, cameraForward{0, 0, 1};
    bool fog = false;
    float fogStart = 0, fogEnd = 0;

    Vec3 lightDirection{0, -1, 0}; ///< the way the light travels
    Vec3 lightColor{0};            ///< colour times intensity
    Vec3 ambient{1};
    bool shadows = false;
    float shadowStrength = 0;
    Mat4 lightViewProjection{1};

    std::vector<MeshDraw> opaque;
    std::vector<MeshDraw> transparent; ///< back to front
    std::vector<MeshDraw> shadowCasters;
    std::vector<ParticleDraw> particles; ///< back to front
    std::vector<TextDraw> texts;         ///< back to front
    std::vector<const DrawList2D*> overlays;
    FrameStats stats;

    void clear() {
        hasCamera = shadows = false;
        opaque.clear();
        transparent.clear();
        shadowCasters.clear();
        particles.clear();
        texts.clear();
        overlays.clear();
        stats = {};
    }
};

} // namespace platform
