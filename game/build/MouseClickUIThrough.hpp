#pragma once
// Marks a UI element that must not block dropping a bar block into the scene; its presence is the
// whole of its meaning.

#include "platform/core/Component.hpp"

class MouseClickUIThrough : public platform::Component {
public:
    static void reflect(platform::TypeBuilder<MouseClickUIThrough>&) {}
};
