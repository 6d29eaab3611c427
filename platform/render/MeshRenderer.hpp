#pragma once
// Draws a mesh at its object's placement, sub-mesh i with material slot i. Reading `materials()`
// gives this renderer its own copies of the shared materials (made on first access, owned here), so
// painting one renderer paints no other; `sharedMaterials()` are the assets themselves. A slot with
// no material, or a sub-mesh past the last slot, draws with the default white lit material.
// Disabling the component (or hiding its object) hides the mesh.

#include "platform/core/Component.hpp"
#include "platform/render/MaterialSlots.hpp"
#include "platform/render/Mesh.hpp"

#include <cstdint>
#include <cstring>
#include <vector>

namespace platform {

class MeshRenderer : public Component {
public:
    AssetRef<Mesh> mesh;
    bool castShadows = true;

    static void reflect(TypeBuilder<MeshRenderer>& t);

    const std::vector<AssetRef<Material>>& sharedMaterials() const { return slots_.shared(); }
    /// The shared material of a slot, or null.
    Material* sharedMaterial(std::size_t slot = 0) const;
    /// Replaces the shared materials; own instances made before are dropped.
    void setSharedMaterials(std::vector<AssetRef<Material>> materials);
    void setSharedMaterial(AssetRef<Material> material) { setSharedMaterials({material}); }

    /// This renderer's own material instances, one per slot.
    const std::vector<Material*>& materials();
    /// This renderer's own instance of a slot; null past the last slot.
    Material* material(std::size_t slot = 0);
    /// Makes the memory of the own instances ahead of their first use in play (see MaterialSlots).
    void prepareMaterials();
    std::size_t materialCount() const { return slots_.size(); }
    /// What a sub-mesh draws with this frame (own instance, shared material or the default).
    const Material& drawnMaterial(std::size_t subMesh) const;
    /// The own instance or shared material of a slot; null when the slot is empty or missing.
    const Material* slotMaterial(std::size_t slot) const { return slots_.drawn(slot); }
    /// Moves on whenever slotMaterial may give another material than before.
    std::uint32_t materialsVersion() const { return slots_.version(); }

    /// World-space box around the mesh as placed (rotated and scaled); an empty box at the object's
    /// position when there is no mesh.
    Bounds bounds() const;

    void onEnable() override;
    void onDisable() override;

    int renderIndex = -1; ///< place in the render system's list while shown

private:
    MaterialSlots slots_;
    mutable Bounds bounds_;
    mutable std::uint64_t boundsTransformVersion_ = 0;
    mutable std::uint64_t boundsMeshId_ = 0;
    mutable std::uint32_t boundsMeshVersion_ = 0;
};

/// The material drawn where a renderer has none: white, lit. One per engine.
const Material& defaultMaterial(Engine& engine);
/// Four floats worked on at once.
using BoxLanes = float __attribute__((vector_size(16)));
/// The centre and extents of `local` after `m`, on four lanes (the last lane of the extents zero).
inline void transformBounds(const Bounds& local, const Mat4& m, BoxLanes& centre, BoxLanes& extents) {
    // The box's centre moves with the matrix; its half size is the absolute matrix times the
    // extents. Written on four lanes a column at a time, each lane summed in the order a row at a
    // time takes (the centre as the matrix-vector product sums), so the values are those bit for bit.
    using Lanes = BoxLanes;
    using Bits = std::uint32_t __attribute__((vector_size(16)));
    // Loaded a column at a time: copied as one array, the columns make a trip through the stack.
    Lanes col[4];
    for (int i = 0; i < 4; ++i)
        std::memcpy(&col[i], &m[i][0], sizeof col[i]);
    const Bits noSign = {0x7fffffffu, 0x7fffffffu, 0x7fffffffu, 0x7fffffffu};
    const auto abs = [&](Lanes v) { return reinterpret_cast<Lanes>(reinterpret_cast<Bits>(v) & noSign); };
    const Vec3& p = local.center;
    const Vec3& x = local.extents;
    centre = (col[0] * p.x + col[1] * p.y) + (col[2] * p.z + col[3] * 1.0f);
    extents = ((Lanes{} + abs(col[0]) * x.x) + abs(col[1]) * x.y) + abs(col[2]) * x.z;
}
/// Box around `local` after `m`: the smallest world box holding all eight transformed corners.
inline Bounds transformBounds(const Bounds& local, const Mat4& m) {
    BoxLanes c, e;
    transformBounds(local, m, c, e);
    return {{c[0], c[1], c[2]}, {e[0], e[1], e[2]}};
}

} // namespace platform
