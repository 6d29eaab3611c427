#pragma once
// Preallocates the tweening layer's storage on creation, so a scene's tweens do not allocate as they
// start (the layer still grows past these numbers when needed).

#include "platform/core/Component.hpp"

namespace Vantor {

class TweenCapacityInitializer : public platform::Component {
public:
    int _maxTweenerCapacity = 200;
    int _maxSequenceCapacity = 50;

    static void reflect(platform::TypeBuilder<TweenCapacityInitializer>& t);

    void awake() override;
};

} // namespace Vantor
