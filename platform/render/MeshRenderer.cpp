/*
 * Ties a mesh and its material slots to the render system and answers what each slot draws with.
 * Enabling puts the component in the render system's list and disabling takes it out. Material
 * calls go through the slots; the engine's default material is handed over when own instances are
 * made, and used when a draw finds none.
 */
#include "platform/render/MeshRenderer.hpp"

#include "platform/core/Engine.hpp"
#include "platform/render/RenderSystem.hpp"

namespace platform {

void MeshRenderer::reflect(TypeBuilder<MeshRenderer>& t) {
    t.field("mesh", &MeshRenderer::mesh)
        .field("materials", &MeshRenderer::slots_)
        .field("castShadows", &MeshRenderer::castShadows);
}

// Looks the name up first, so the first call adds the material to the engine's assets and later
// calls return that same object.
const Material& defaultMaterial(Engine& engine) {
    static constexpr const char* kName = "material:default";
    if (auto* m = dynamic_cast<Material*>(engine.assets().findLoaded(kName))) return *m;
    return static_cast<Material&>(engine.assets().add(kName, std::make_unique<Material>()));
}

Material* MeshRenderer::sharedMaterial(std::size_t slot) const {
    return slot < slots_.shared().size() ? slots_.shared()[slot].get() : nullptr;
}

void MeshRenderer::setSharedMaterials(std::vector<AssetRef<Material>> materials) {
    slots_.setShared(std::move(materials));
}

const std::vector<Material*>& MeshRenderer::materials() {
    return slots_.instances(defaultMaterial(engine()));
}

void MeshRenderer::prepareMaterials() {
    slots_.prepareInstances(defaultMaterial(engine()));
}

Material* MeshRenderer::material(std::size_t slot) {
    const auto& own = materials();
    return slot < own.size() ? own[slot] : nullptr;
}

const Material& MeshRenderer::drawnMaterial(std::size_t subMesh) const {
    if (const Material* m = slots_.drawn(subMesh)) return *m;
    return defaultMaterial(engine());
}

Bounds MeshRenderer::bounds() const {
    const Transform& t = transform();
    // With no mesh the kept box and its stamps stay untouched.
    if (!mesh) return {t.position(), Vec3(0)};
    // A difference in one of the three stamps makes the kept box stale. The mesh id catches a swap
    // to another mesh whose version number happens to be equal.
    if (boundsTransformVersion_ != t.version() || boundsMeshId_ != mesh->id() ||
        boundsMeshVersion_ != mesh->version()) {
        bounds_ = transformBounds(mesh->bounds(), t.localToWorldMatrix());
        boundsTransformVersion_ = t.version();
        boundsMeshId_ = mesh->id();
        boundsMeshVersion_ = mesh->version();
    }
    return bounds_;
}

void MeshRenderer::onEnable() {
    if (auto* rs = engine().subsystem<RenderSystem>()) rs->add(*this);
}

void MeshRenderer::onDisable() {
    if (auto* rs = engine().subsystem<RenderSystem>()) rs->remove(*this);
}

} // namespace platform
