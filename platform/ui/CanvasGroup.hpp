#pragma once
// Opacity and pointer rules over a subtree: alpha multiplies into everything drawn below (groups
// inside groups multiply), interactable false makes the buttons below refuse clicks, and
// blocksRaycasts false makes the elements below click-through (pointers pass to what lies under).

#include "platform/core/Component.hpp"

namespace platform {

class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;

    static void reflect(TypeBuilder<CanvasGroup>& t);
};

} // namespace platform
