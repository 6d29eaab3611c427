#pragma once
// A bar icon: the kind of block it shows and where it rests in the bar. A refused drop sends it
// back to its own place in the bar.

#include "game/build/blockData.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"

class UIBlock : public platform::Component {
public:
    blockData::BlockType type = blockData::LONGBLOCK;
    /// World position of the icon's place in the bar, recorded when the icon is picked up.
    platform::Vec3 initialPosition{0};

    static void reflect(platform::TypeBuilder<UIBlock>& t);

    /// Remembers where the icon rests now, so a refused drop can send it back there.
    void recordInitialPosition();
    void resetTransform();

    void awake() override;
};
