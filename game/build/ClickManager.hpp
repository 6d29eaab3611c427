#pragma once
// A pressed-state flag for one UI element: set while a pointer is down on it.

#include "platform/core/Component.hpp"
#include "platform/ui/PointerEvents.hpp"

class ClickManager : public platform::Component,
                     public platform::PointerDownHandler,
                     public platform::PointerUpHandler {
public:
    static bool isClicking;

    static void reflect(platform::TypeBuilder<ClickManager>&) {}

    void onPointerDown(const platform::PointerEvent& e) override;
    void onPointerUp(const platform::PointerEvent& e) override;
};
