/*
 * Sets an engine up for rendering: component types and asset loaders first, then a drawing device,
 * and last the render system that owns it. A failed OpenGL start is logged and falls back to the
 * device that draws nothing, so the engine gets a render system either way.
 */
#include "platform/render/RenderModule.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/SceneLoader.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/GlRenderDevice.hpp"
#include "platform/render/Light.hpp"
#include "platform/render/MaterialLoader.hpp"
#include "platform/render/MeshPrimitives.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/render/ParticleSystem.hpp"
#include "platform/render/RenderSystem.hpp"
#include "platform/render/TextMesh.hpp"

#include <SDL.h>

namespace platform {

namespace {
// An unknown name gives null and one error listing the valid names, which are gathered only on
// that path.
std::unique_ptr<Asset> loadPrimitive(AssetStore&, const std::string& path, std::vector<LoadError>& errors) {
    if (auto m = makePrimitiveMesh(path)) return m;
    std::string names;
    for (const char* n : primitiveMeshNames())
        names += std::string(names.empty() ? "" : ", ") + n;
    errors.push_back({path, "", "", "unknown mesh (the meshes are " + names + ")"});
    return nullptr;
}
} // namespace

void installRender(Engine& engine, RenderBackend backend) {
    // The render system marks a finished install, so a second call changes nothing, even if it
    // asks for another backend.
    if (engine.subsystem<RenderSystem>()) return;
    Registry& reg = engine.registry();
    reg.component<MeshRenderer>("MeshRenderer");
    reg.component<Camera>("Camera");
    reg.component<Light>("Light");
    reg.component<ParticleSystem>("ParticleSystem");
    reg.component<TextMesh>("TextMesh");
    engine.assets().registerLoader<Mesh>(loadPrimitive);
    engine.assets().registerLoader<Material>(loadMaterialAsset);
    // Adds the default material during setup, so later lookups find it already there.
    defaultMaterial(engine);

    std::unique_ptr<RenderDevice> device;
    if (backend == RenderBackend::OpenGL) {
        std::string error;
        // The caller must have made a context current on this thread before asking for OpenGL;
        // none is created here.
        if (!SDL_GL_GetCurrentContext())
            log::error("rendering needs a current OpenGL context; drawing nothing");
        else if (auto gl = GlRenderDevice::create(engine.assets(), error))
            device = std::move(gl);
        else
            log::error("OpenGL rendering failed to start (" + error + "); drawing nothing");
    }
    // Reached with no device when the null backend was asked for or OpenGL did not start.
    if (!device) device = std::make_unique<NullRenderDevice>();
    engine.addSubsystem<RenderSystem>(std::move(device), defaultMaterial(engine));
}

} // namespace platform
