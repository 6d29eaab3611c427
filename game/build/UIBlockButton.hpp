#pragma once
// The button of one bar slot: a pointer going down on it picks up its icon; every frame while it
// is pressed it asks the manager to drop the slot's block, and once one is spawned the slot leaves
// the bar.

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Template.hpp"
#include "platform/ui/PointerEvents.hpp"

class UIBlockButton : public platform::Component, public platform::PointerDownHandler {
public:
    /// The icon this button drags.
    platform::Ref<platform::GameObject> UIBlock;
    /// Spawned on a drop.
    platform::TemplateRef inGameBlockPrefab;
    /// This button's drag is in progress.
    bool buttonPressed = false;

    static void reflect(platform::TypeBuilder<UIBlockButton>& t);

    void onPointerDown(const platform::PointerEvent& e) override;
    void awake() override;
    void lateUpdate() override;

private:
    /// The slot lights up while its drag is on, so a press kept after a refused drop is seen.
    void showPressed();
    platform::Color restingTint_{1, 1, 1, 1};
    bool shownPressed_ = false;
};
