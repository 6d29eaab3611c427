/*
 * Carries one bar slot from press to drop. onPointerDown() makes this the pressed button; each
 * lateUpdate() then names its icon as the dragged one and asks UIManager whether the pointer is
 * clear of the interface and a release has spawned the block. A spawn ends the press and removes
 * the slot, first from the manager's list and then from the scene.
 */
#include "game/build/UIBlockButton.hpp"

#include "game/build/BlockChecker.hpp"
#include "game/build/UIBlock.hpp"
#include "game/build/UIManager.hpp"
#include "platform/core/Engine.hpp"
#include "platform/ui/Image.hpp"

using platform::GameObject;

void UIBlockButton::reflect(platform::TypeBuilder<UIBlockButton>& t) {
    t.requiredField("UIBlock", &UIBlockButton::UIBlock)
        .requiredField("inGameBlockPrefab", &UIBlockButton::inGameBlockPrefab);
}

void UIBlockButton::onPointerDown(const platform::PointerEvent&) {
    UIManager* manager = UIManager::instance.get();
    if (!manager) return;
    // An icon left out of the bar by another button's drag goes home before this one takes over.
    if (GameObject* dragged = manager->choosenBlockObject.get(); dragged && dragged != UIBlock.get())
        if (::UIBlock* other = dragged->getComponent<::UIBlock>()) other->resetTransform();
    // An icon that is already the dragged one may be away from its place, so recording now would
    // replace its home with a spot in the scene.
    if (GameObject* icon = UIBlock.get(); icon && manager->choosenBlockObject.get() != icon)
        if (::UIBlock* mine = icon->getComponent<::UIBlock>()) mine->recordInitialPosition();
    // Clears the flag on the bar's buttons, this one included, so it must run before the flag is
    // set below.
    manager->initializeButtonPressed();
    buttonPressed = true;
}

void UIBlockButton::awake() {
    if (const platform::Image* image = getComponent<platform::Image>()) restingTint_ = image->color;
}

void UIBlockButton::showPressed() {
    if (shownPressed_ == buttonPressed) return;
    shownPressed_ = buttonPressed;
    if (platform::Image* image = getComponent<platform::Image>())
        image->color = buttonPressed ? platform::Color{1.0f, 0.92f, 0.5f, 0.9f} : restingTint_;
}

void UIBlockButton::lateUpdate() {
    showPressed();
    // The late step runs after the manager has moved the icon this frame, so a refused drop's
    // return to the bar is what the frame shows.
    if (!buttonPressed) return;
    UIManager* manager = UIManager::instance.get();
    if (!manager) return;
    manager->choosenBlockObject = UIBlock;
    if (manager->checkInstantiatingBlockPossible_v2()) {
        GameObject* spawned = nullptr;
        const bool made = inGameBlockPrefab && manager->instantiateUIBlock(*inGameBlockPrefab, spawned);
        if (spawned)
            if (BlockChecker* checker = spawned->getComponent<BlockChecker>()) checker->droppedFromBar = true;
        // Until a release spawns the block the button stays pressed and asks again next frame.
        buttonPressed = !made;
    }
    if (buttonPressed) return;
    GameObject* slot = gameObject().parent();
    if (!slot) return;
    auto& slots = manager->UIBlocks;
    for (auto it = slots.begin(); it != slots.end(); ++it)
        if (it->get() == slot) {
            slots.erase(it);
            break;
        }
    // The slot must already be out of the list, because checkGameStarts() returns at once while
    // the list has entries.
    manager->checkGameStarts();
    engine().destroy(*slot);
}
