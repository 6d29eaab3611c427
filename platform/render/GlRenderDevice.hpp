#pragma once
// The OpenGL 3.3 core back-end. Draws into the current context's default framebuffer: a shadow map
// from the light, opaque meshes instanced by mesh, sub-mesh, shader and texture, then transparent
// meshes back to front, 3D texts, particles, and the overlays of the UI on top. OpenGL's eye space is
// right-handed, so the view flips z and triangles that face out of the (left-handed) world wind
// clockwise on screen.

#include "platform/core/Math.hpp"
#include "platform/render/GlMeshCache.hpp"
#include "platform/render/GlProgram.hpp"
#include "platform/render/GlTextCache.hpp"
#include "platform/render/GlTextures.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/Mesh.hpp"
#include "platform/render/RenderDevice.hpp"
#include "platform/render/RenderFrame.hpp"

#include <memory>
#include <string>
#include <vector>

namespace platform {

class AssetStore;
struct DrawItem2D;

class GlRenderDevice final : public RenderDevice {
public:
    /// Needs a current GL 3.3 core context; null (and why in `error`) when the device cannot start.
    static std::unique_ptr<GlRenderDevice> create(const AssetStore& store, std::string& error);
    ~GlRenderDevice() override;

    void render(const RenderFrame& frame) override;

private:
    explicit GlRenderDevice(const AssetStore& store);
    bool init(std::string& error);

    struct Instance {
        Mat4 model;
        Vec4 normal0, normal1, normal2;
        Vec4 color;
        Vec4 emission;
    };
    struct Batch {
        GpuMesh* mesh = nullptr;
        std::uint32_t subMesh = 0;
        GLuint texture = 0;
        bool lit = true;
        int first = 0;
        int count = 0;
        bool doubleSided = false;
    };
    struct ShaderSlots {
        GLint viewProjection = -1, lightViewProjection = -1, normalOffset = -1, lightDirection = -1,
              lightColor = -1, ambient = -1, shadows = -1, shadowStrength = -1, shadowMap = -1,
              shadowTexel = -1, useTexture = -1, texture = -1, cameraPosition = -1, fogColor = -1,
              fogRange = -1;
    };

    std::uint64_t stateKey(const MeshDraw& d, GLuint& texture, GpuMesh*& mesh);
    void pushInstance(const Mat4& model, const Color& color, const Color& emission);
    void addBatch(std::vector<Batch>& batches, GpuMesh& mesh, std::uint32_t subMesh, GLuint texture, bool lit,
                  bool doubleSided);
    void collect(const RenderFrame& frame);
    void bindInstances(GpuMesh& mesh, int first);
    void drawBatches(const std::vector<Batch>& batches, const RenderFrame& frame, bool glowOnly = false);
    void useMeshProgram(int program, const RenderFrame& frame);
    void shadowPass(const RenderFrame& frame);
    void particlePass(const RenderFrame& frame);
    void overlayPass(const RenderFrame& frame);
    bool prepareGlowTargets(int width, int height);
    void glowPass(const RenderFrame& frame);
    void drawOverlayItem(const DrawItem2D& item);

    const AssetStore& store_;
    GlProgram lit_, unlit_, shadow_, particle_, overlay_, glow_, blur_, composite_;
    ShaderSlots litSlots_, unlitSlots_, glowSlots_;
    GLint blurSource_ = -1, blurStep_ = -1, compositeGlow_ = -1, compositeStrength_ = -1;
    GLint shadowViewProjection_ = -1;
    GLint particleViewProjection_ = -1, particleRight_ = -1, particleUp_ = -1;
    GLint overlayRect_ = -1, overlayUvRect_ = -1, overlayScreen_ = -1, overlayKind_ = -1, overlayColor_ = -1,
          overlayHalf_ = -1, overlayRadius_ = -1, overlayTexture_ = -1;

    GlMeshCache meshes_;
    GlTextureCache textures_;
    GlTextCache texts_;
    Mesh quad_;

    GLuint instanceBuffer_ = 0;
    GLuint particleVao_ = 0, particleCorners_ = 0, particleBuffer_ = 0;
    GLuint overlayVao_ = 0, overlayCorners_ = 0;
    GLuint shadowFbo_ = 0, shadowMap_ = 0;
    // Glow: emission drawn at half size, blurred across two textures, added over the scene.
    GLuint glowFbo_[2] = {0, 0}, glowTexture_[2] = {0, 0}, glowDepth_ = 0;
    int glowWidth_ = 0, glowHeight_ = 0;
    bool anyEmission_ = false;

    std::vector<Instance> instances_;
    std::vector<std::pair<std::uint64_t, std::uint32_t>> order_;
    std::vector<Batch> shadowBatches_, opaqueBatches_, transparentBatches_, textBatches_;
    std::vector<Vec4> particleData_;
    int lastBoundProgram_ = -1; ///< 0 lit, 1 unlit, 2 glow
    const std::string defaultFont_;
};

} // namespace platform
