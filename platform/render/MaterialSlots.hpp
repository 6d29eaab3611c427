#pragma once
// The material slots of a mesh renderer, one per sub-mesh: the shared materials named in the scene
// and, once anyone asks for them, the renderer's own copies. A scene reads and writes the shared
// list ("materials": ["kit/materials/red.json", ...]); spawning a copy of a renderer copies its own
// instances too, so a painted object stays painted in its copies.

#include "platform/core/Reflection.hpp"
#include "platform/render/Material.hpp"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

class MaterialSlots {
public:
    MaterialSlots() = default;
    MaterialSlots(const MaterialSlots&) = delete;
    MaterialSlots& operator=(const MaterialSlots&) = delete;

    const std::vector<AssetRef<Material>>& shared() const { return shared_ ? *shared_ : kNoMaterials; }
    /// Replaces the shared materials; the renderer's own instances are dropped.
    void setShared(std::vector<AssetRef<Material>> materials);
    std::size_t size() const { return shared().size(); }

    bool hasInstances() const { return instanced_; }
    /// The renderer's own instances, made on first use from the shared ones (a copy of `fallback`
    /// for an empty slot).
    const std::vector<Material*>& instances(const Material& fallback);
    /// Makes the memory of the own instances now, for a renderer that will be painted in play (a
    /// blink on a hit): they still take the shared materials' values only when first asked for.
    void prepareInstances(const Material& fallback);
    /// What a slot draws with: its own instance, else the shared material; null when neither.
    const Material* drawn(std::size_t slot) const {
        if (slot < ownView_.size()) return ownView_[slot];
        const std::vector<AssetRef<Material>>& list = shared();
        return slot < list.size() ? list[slot].get() : nullptr;
    }

    void copyFrom(const MaterialSlots& other);

    /// Moves on with every change of what a slot draws with (the materials' own values aside).
    std::uint32_t version() const { return version_; }

private:
    // The shared list never changes in place, so copies of a renderer (a crowd spawns many all
    // through play) hold the same one instead of each copying it.
    static inline const std::vector<AssetRef<Material>> kNoMaterials;
    std::shared_ptr<const std::vector<AssetRef<Material>>> shared_;
    std::vector<std::unique_ptr<Material>> own_; ///< made ahead by prepareInstances, or in use
    std::vector<Material*> ownView_;
    bool instanced_ = false;
    std::uint32_t version_ = 1;
};

template <>
struct FieldTraits<MaterialSlots> {
    static std::string typeName() { return FieldTraits<std::vector<AssetRef<Material>>>::typeName(); }
    static void read(const Json& j, MaterialSlots& v, LoadContext& ctx) {
        std::vector<AssetRef<Material>> list;
        FieldTraits<std::vector<AssetRef<Material>>>::read(j, list, ctx);
        v.setShared(std::move(list));
    }
    static Json write(const MaterialSlots& v, WriteContext& ctx) {
        return FieldTraits<std::vector<AssetRef<Material>>>::write(v.shared(), ctx);
    }
    static void copy(const MaterialSlots& s, MaterialSlots& d, CloneContext&) { d.copyFrom(s); }
};

} // namespace platform
