/*
 * Pointer down and up events flip one static flag shared by all instances.
 */
#include "game/build/ClickManager.hpp"

bool ClickManager::isClicking = false;

void ClickManager::onPointerDown(const platform::PointerEvent&) {
    isClicking = true;
}

void ClickManager::onPointerUp(const platform::PointerEvent&) {
    isClicking = false;
}
