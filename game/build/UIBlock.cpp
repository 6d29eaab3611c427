/*
 * Keeps one world position per icon: awake() records it, UIBlockButton records it again at
 * pick-up, and resetTransform() writes it back.
 */
#include "game/build/UIBlock.hpp"

#include "platform/core/Transform.hpp"

void UIBlock::reflect(platform::TypeBuilder<UIBlock>& t) {
    t.field("type", &UIBlock::type).op("resetTransform", &UIBlock::resetTransform);
}

void UIBlock::awake() {
    recordInitialPosition();
}

void UIBlock::recordInitialPosition() {
    initialPosition = transform().position();
}

void UIBlock::resetTransform() {
    transform().setPosition(initialPosition);
}
