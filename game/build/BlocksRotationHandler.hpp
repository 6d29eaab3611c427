#pragma once
// The stack's sway during the run: a reference point above the platform trails the courier's
// sideways speed; every stack block is shifted sideways by the square of its height and leaned by
// the same amount, and a block leaned past the threshold falls off the tower.

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"

#include <vector>

namespace platform {
class CharacterController;
}

class BlocksRotationHandler : public platform::Component {
public:
    platform::Ref<platform::GameObject> referencePoint;
    /// Degrees of lean per unit of sideways shift.
    float rotateFactor = 20;
    platform::Ref<platform::CharacterController> swerveReference;
    /// Degrees; a block leaning more than this falls.
    float fallThresh = 45;
    /// x: force for a lean to positive angles, y: for negative angles.
    platform::Vec2 rotationFallForce{0, 0};
    platform::Vec3 initialReferencePosition{0};
    float maxYdiff = 0;
    std::vector<platform::Ref<platform::GameObject>> falledObject;

    static void reflect(platform::TypeBuilder<BlocksRotationHandler>& t);

    void rotateBlocks();

    void start() override;
    void update() override;

private:
    /// The platform's sideways position when the scene started: the reference trails the
    /// platform's sideways moves, so a courier steady off the centre line carries an upright stack.
    float initialPlatformZ_ = 0;
};
