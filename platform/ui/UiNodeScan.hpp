#pragma once
// Finds the UI components of an object in one pass over its components. What a component type is
// (element, graphic, group, button) is worked out once per type: a dynamic_cast on every node of
// every frame was most of the user interface's frame cost.

#include "platform/core/Reflection.hpp"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace platform {

class Button;
class CanvasGroup;
class Component;
class GameObject;
class Graphic;
class RectTransform;

struct UiNode {
    static constexpr int kMaxGraphics = 4;
    RectTransform* rect = nullptr;
    CanvasGroup* group = nullptr; ///< enabled groups only
    Button* button = nullptr;
    Graphic* graphics[kMaxGraphics] = {};
    int graphicCount = 0; ///< enabled graphics only
};

class UiNodeScan {
public:
    UiNode scan(const GameObject& o);

private:
    enum Bits : std::uint8_t { kRect = 1, kGraphic = 2, kGroup = 4, kButton = 8 };
    std::uint8_t bitsOf(const Component& c);
    std::vector<std::pair<const TypeInfo*, std::uint8_t>> seen_;
    // The types met last, by a hash of their address: a node's few components are found in one
    // look each rather than by a walk of every type seen.
    static constexpr std::size_t kRecentSlots = 64;
    std::pair<const TypeInfo*, std::uint8_t> recent_[kRecentSlots] = {};
};

} // namespace platform
