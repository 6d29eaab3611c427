#pragma once
// Something that swaps a member's visible model; followers listen to Transformed to move their work
// (animation, shooting) onto the object that became visible.

#include "platform/core/Event.hpp"

namespace platform {
class GameObject;
}

namespace Vantor::Interfaces {

class ITransformator {
public:
    virtual ~ITransformator() = default;
    /// Raised with the object that became the visible level.
    virtual platform::Event<platform::GameObject*>& Transformed() = 0;
};

} // namespace Vantor::Interfaces
