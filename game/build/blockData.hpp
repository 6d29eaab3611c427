#pragma once
// Every block: its kind, colour, mass, template position and the rest pose the run-stage sway
// starts from. It paints its body colour (material slot 1) and switches the border glow (slot 0)
// that marks the bottom layer during the run.

#include "game/build/InsertionOrderedMap.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace platform {
class MeshRenderer;
}

class blockData : public platform::Component {
public:
    enum BlockType : std::int32_t { LONGBLOCK = 0, LBLOCK = 1, OBLOCK = 2, TBLOCK = 3, ZBLOCK = 4 };
    enum blockColor : std::int32_t { RED = 0, GREEN = 1, BLUE = 2, YELLOW = 3, BROWN = 4 };
    static constexpr int kBlockTypeCount = 5;
    static constexpr int kBlockColorCount = 5;

    float mass = 1;
    BlockType type = LONGBLOCK;
    blockColor color = RED;
    int blockIndex = 0;
    /// Each needs two material slots: 0 carries the border glow, 1 the body colour.
    std::vector<platform::Ref<platform::MeshRenderer>> renderers;
    /// World rotation angles, degrees, when the defaults were last recorded.
    platform::Vec3 defaultRotationVector{0};
    /// Local position (relative to the parent) when the defaults were last recorded.
    platform::Vec3 defaultPositionVector{0};
    /// Resting rotation about x, -180..180; the throw turns the block back to it.
    float currentStableRotationX = 0;

    static void reflect(platform::TypeBuilder<blockData>& t);

    /// The table colour of a colour value; empty outside the five colours.
    static std::optional<platform::Color> tableColor(int colorValue);
    /// The name of a kind ("LBLOCK"), or "?" outside the enumeration.
    static const char* typeName(int typeValue);

    void setColor();
    void setBirderBloomOn();
    void setBirderBloomOff();
    void initializeBlockData();

    void start() override;

private:
    void setBloom(bool on);
};

/// Counts or values per block kind, walked in first-insertion order.
template <class V>
using BlockKindMap = InsertionOrderedMap<blockData::BlockType, V>;

std::span<const platform::EnumEntry> enumEntries(blockData::BlockType);
std::span<const platform::EnumEntry> enumEntries(blockData::blockColor);
