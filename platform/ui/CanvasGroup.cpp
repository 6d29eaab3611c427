/*
 * Registers the group's three settings by name; it applies none of them itself.
 */
#include "platform/ui/CanvasGroup.hpp"

namespace platform {

void CanvasGroup::reflect(TypeBuilder<CanvasGroup>& t) {
    t.field("alpha", &CanvasGroup::alpha)
        .field("interactable", &CanvasGroup::interactable)
        .field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}

} // namespace platform
