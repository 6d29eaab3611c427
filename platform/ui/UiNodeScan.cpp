/*
 * Sorts an object's components into a UiNode, with bitsOf telling what each one is. Its answers
 * are kept per type, so enabled and removal state are read afresh on every scan.
 */
#include "platform/ui/UiNodeScan.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/Graphic.hpp"
#include "platform/ui/RectTransform.hpp"

namespace platform {

std::uint8_t UiNodeScan::bitsOf(const Component& c) {
    const TypeInfo* type = c.typeInfo();
    std::pair<const TypeInfo*, std::uint8_t>* slot = nullptr;
    // Without type info there is no key: the casts run each time and nothing is stored.
    if (type) {
        const auto a = reinterpret_cast<std::uintptr_t>(type);
        // Colliding types just overwrite each other here; seen_ still holds both. Address 0x1400
        // gives 0x140 ^ 0x5 = 325, slot 5.
        slot = &recent_[((a >> 4) ^ (a >> 10)) % kRecentSlots];
        if (slot->first == type) return slot->second;
        for (const auto& seen : seen_)
            if (seen.first == type) {
                *slot = seen;
                return seen.second;
            }
    }
    std::uint8_t bits = 0;
    if (dynamic_cast<const RectTransform*>(&c)) bits |= kRect;
    if (dynamic_cast<const Graphic*>(&c)) bits |= kGraphic;
    if (dynamic_cast<const CanvasGroup*>(&c)) bits |= kGroup;
    if (dynamic_cast<const Button*>(&c)) bits |= kButton;
    if (type) {
        // Zero is stored too, sparing non-UI types the casts next time.
        seen_.emplace_back(type, bits);
        *slot = seen_.back();
    }
    return bits;
}

UiNode UiNodeScan::scan(const GameObject& o) {
    UiNode n;
    for (const auto& p : o.components()) {
        Component* c = p.get();
        if (!c || c->isRemovalPending()) continue;
        const std::uint8_t bits = bitsOf(*c);
        if (!bits) continue;
        // Each type derives from Component alone, so the kind found above makes these casts exact.
        if ((bits & kRect) && !n.rect) n.rect = static_cast<RectTransform*>(c);
        // A disabled group is passed over, so a later enabled one can fill the slot.
        if ((bits & kGroup) && !n.group && c->enabled()) n.group = static_cast<CanvasGroup*>(c);
        if ((bits & kButton) && !n.button) n.button = static_cast<Button*>(c);
        // Component order is kept; a fifth enabled graphic is dropped.
        if ((bits & kGraphic) && c->enabled() && n.graphicCount < UiNode::kMaxGraphics)
            n.graphics[n.graphicCount++] = static_cast<Graphic*>(c);
    }
    return n;
}

} // namespace platform
