/*
 * Switches a renderer's slots between a shared material list and its own copies. prepareInstances
 * only allocates the copies; instances gives them their values, publishes them through ownView_
 * and sets instanced_. setShared drops them all and returns to the shared list.
 */
#include "platform/render/MaterialSlots.hpp"

namespace platform {

void MaterialSlots::setShared(std::vector<AssetRef<Material>> materials) {
    shared_ = materials.empty()
                  ? nullptr
                  : std::make_shared<const std::vector<AssetRef<Material>>>(std::move(materials));
    own_.clear();
    ownView_.clear();
    instanced_ = false;
    ++version_;
}

const std::vector<Material*>& MaterialSlots::instances(const Material& fallback) {
    if (!instanced_) {
        instanced_ = true;
        const std::vector<AssetRef<Material>>& list = shared();
        if (own_.size() == list.size()) {
            // Prepared: copying over a copy of the same material reuses its names' memory.
            for (std::size_t i = 0; i < list.size(); ++i)
                *own_[i] = list[i] ? *list[i] : fallback;
        } else {
            own_.clear();
            own_.reserve(list.size());
            for (const AssetRef<Material>& m : list)
                own_.push_back(std::make_unique<Material>(m ? *m : fallback));
        }
        for (auto& m : own_)
            ownView_.push_back(m.get());
        ++version_;
    }
    return ownView_;
}

void MaterialSlots::prepareInstances(const Material& fallback) {
    // Also returns when copies are already in use, since remaking them would lose their painted
    // values.
    if (instanced_ || own_.size() == shared().size()) return;
    own_.clear();
    own_.reserve(shared().size());
    for (const AssetRef<Material>& m : shared())
        own_.push_back(std::make_unique<Material>(m ? *m : fallback));
    // Reserved but not filled: drawn prefers ownView_, so pointers here would already switch
    // drawing to the copies.
    ownView_.reserve(own_.size());
}

void MaterialSlots::copyFrom(const MaterialSlots& other) {
    if (this == &other) return;
    shared_ = other.shared_;
    own_.clear();
    ownView_.clear();
    instanced_ = false;
    ++version_;
    // Copies that were only prepared are not carried over; this object makes its own when asked.
    if (!other.instanced_) return;
    instanced_ = true;
    for (const auto& m : other.own_)
        own_.push_back(std::make_unique<Material>(*m));
    for (auto& m : own_)
        ownView_.push_back(m.get());
    ++version_;
}

} // namespace platform
