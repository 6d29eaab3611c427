/*
 * Runs the bar's drag and drop and shows or hides the stage's controls. UIBlockButton sets
 * choosenBlockObject, update() moves that icon with the pointer, and on release
 * instantiateUIBlock() spawns the block, remembers it in droppedBlocks_ and clears the choice.
 * Once the bar is empty, checkGameStarts() brings in the start control, which update() keeps
 * hidden while a block is still unlocked. openRunnerUI() and openEndLevelPanel() switch the
 * controls for the later stages.
 */
#include "game/build/UIManager.hpp"

#include "game/build/BlockChecker.hpp"
#include "game/build/BuildManager.hpp"
#include "game/build/MouseClickUIThrough.hpp"
#include "game/build/Stage.hpp"
#include "game/build/UIBlock.hpp"
#include "game/build/UIBlockButton.hpp"
#include "platform/core/Engine.hpp"
#include "platform/input/Input.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/render/Camera.hpp"
#include "platform/ui/EventSystem.hpp"
#include "platform/ui/RectTransform.hpp"

using platform::GameObject;
using platform::Vec2;
using platform::Vec3;

platform::Ref<UIManager> UIManager::instance;

void UIManager::reflect(platform::TypeBuilder<UIManager>& t) {
    t.requiredField("mainCamera", &UIManager::mainCamera)
        .requiredField("platform", &UIManager::platform)
        .field("UIBlocksBackground", &UIManager::UIBlocksBackground)
        .field("block_limit", &UIManager::block_limit)
        .field("UIBlocks", &UIManager::UIBlocks)
        .requiredField("startButton", &UIManager::startButton)
        .field("restartButton", &UIManager::restartButton)
        .field("newBlockButton", &UIManager::newBlockButton)
        .field("shopButton", &UIManager::shopButton)
        .field("endLevelPanel", &UIManager::endLevelPanel)
        .field("UIBlockBar", &UIManager::UIBlockBar)
        .field("coinStatus", &UIManager::coinStatus)
        .op("checkGameStarts", &UIManager::checkGameStarts)
        .op("openRunnerUI", &UIManager::openRunnerUI)
        .op("openEndLevelPanel", &UIManager::openEndLevelPanel)
        .op("initializeButtonPressed", &UIManager::initializeButtonPressed);
}

void UIManager::awake() {
    platform::claimSceneSingleton(instance, this);
}

void UIManager::onDestroy() {
    // The check keeps the end of an old manager from wiping a newer one that has since claimed the
    // instance.
    if (instance.get() == this) instance = nullptr;
}

void UIManager::update() {
    if (choosenBlockObject) moveChoosenBlockInUI();
    holdStartWhileABlockFalls();
}

// Falling means a block whose BlockChecker is not yet locked; an empty reference or a block
// without a checker does not count. BuildManager's spawnedObject is asked as well, since that
// block need not be in droppedBlocks_.
bool UIManager::blockUnderControl() const {
    const auto falling = [](const GameObject* block) {
        const BlockChecker* checker = block ? block->getComponent<BlockChecker>() : nullptr;
        return checker && !checker->locked;
    };
    if (const BuildManager* build = BuildManager::instance.get())
        if (falling(build->spawnedObject.get())) return true;
    for (const auto& block : droppedBlocks_)
        if (falling(block.get())) return true;
    return false;
}

void UIManager::holdStartWhileABlockFalls() {
    // Landings are refused once the run has begun, so a block still falling at the start would
    // sink through the tray and be lost: the run may only begin once every block has landed.
    std::erase_if(droppedBlocks_, [](const auto& b) {
        // b has a deduced type here, so without the template keyword the angle bracket would parse
        // as a comparison.
        const BlockChecker* checker = b ? b->template getComponent<BlockChecker>() : nullptr;
        return !checker || checker->locked;
    });
    // The list is pruned before this return, so landed blocks are dropped from it even without a
    // start control or during the run.
    GameObject* start = startButton.get();
    if (!start || !stageIsBuilding()) return;
    const bool falling = blockUnderControl();
    if (falling && start->activeSelf()) {
        start->setActive(false);
        // Set just when this method hid the control itself. A control hidden for another reason,
        // such as a bar that still has slots, is therefore not shown when a block lands.
        startHeldBack_ = true;
    } else if (!falling && startHeldBack_) {
        start->setActive(true);
        startHeldBack_ = false;
    }
}

// Touch wins over mouse. Without a touch the button must be held, so in its release frame this
// gives false and the icon stays where it was.
bool UIManager::pointerPosition(Vec2& out) const {
    const platform::Input* input = engine().subsystem<platform::Input>();
    if (!input) return false;
    if (input->touchCount() == 0) {
        if (!input->mouseButton(0)) return false;
        out = input->mousePosition();
        return true;
    }
    out = input->touch(0).position;
    return true;
}

// The drag preview and the drop both convert their screen point at this depth, so that the icon
// shows where the block will go.
float UIManager::dropDepth() const {
    if (!mainCamera || !platform) return 0;
    return glm::distance(mainCamera->transform().position(), platform->transform().position());
}

void UIManager::moveChoosenBlockInUI() {
    GameObject* icon = choosenBlockObject.get();
    const platform::Camera* camera = platform::Camera::main(engine());
    Vec2 screen;
    if (!icon || !camera || !platform || !pointerPosition(screen)) return;
    const Vec3 world = camera->screenToWorldPoint({screen.x, screen.y, dropDepth()});
    // The platform's x replaces the converted one: with the platform at x 2, a point (3, 5, 1)
    // becomes (2, 5, 1).
    const Vec3 onPlane{platform->transform().position().x, world.y, world.z};
    if (icon->getComponent<platform::RectTransform>()) {
        // A UI icon is placed in screen pixels: it is shown where its point of the platform's plane
        // appears, so it sits under the finger and says where the block will drop.
        const Vec3 shown = camera->worldToScreenPoint(onPlane);
        icon->transform().setPosition({shown.x, shown.y, 0});
    } else {
        icon->transform().setPosition(onPlane);
    }
}

// Succeeds just in the frame of a release: the mouse button going up when there is no touch, or
// touch 0 in its Ended phase. In other frames it returns false with the out pointer null.
bool UIManager::instantiateUIBlock(const platform::Template& objectToInstantiate,
                                   GameObject*& instantiatedObject) {
    instantiatedObject = nullptr;
    const platform::Input* input = engine().subsystem<platform::Input>();
    if (!input || !mainCamera || !platform) return false;
    Vec2 release;
    if (input->touchCount() == 0) {
        if (!input->mouseButtonUp(0)) return false;
        release = input->mousePosition();
    } else {
        const platform::Touch& t = input->touch(0);
        if (t.phase != platform::TouchPhase::Ended) return false;
        release = t.position;
    }
    const Vec3 point = mainCamera->screenToWorldPoint({release.x, release.y, dropDepth()});
    const Vec3 at{platform->transform().position().x, point.y, point.z};
    GameObject& copy =
        engine().instantiate(objectToInstantiate, at, objectToInstantiate.root().transform().rotation());
    copy.transform().setParent(&platform->transform(), true);
    instantiatedObject = &copy;
    droppedBlocks_.push_back(&copy);
    choosenBlockObject = nullptr;
    return true;
}

// Over blocking interface the icon goes home but stays the chosen one, so update() moves it again
// while the pointer is held.
bool UIManager::checkInstantiatingBlockPossible_v2() {
    if (isMouseOverSpecificUI()) {
        if (GameObject* icon = choosenBlockObject.get())
            if (::UIBlock* b = icon->getComponent<::UIBlock>()) b->resetTransform();
        return false;
    }
    return true;
}

// Refuses when the ray through the pointer hits a block. The attached body is checked too, since
// the tag may sit on the body's object and not on the collider's. Without input, physics or a
// camera the answer is true.
bool UIManager::checkInstantiatingBlockPossible() {
    const platform::Input* input = engine().subsystem<platform::Input>();
    platform::PhysicsWorld* physics = engine().subsystem<platform::PhysicsWorld>();
    if (!input || !physics || !mainCamera) return true;
    const platform::Ray ray = mainCamera->screenPointToRay(input->mousePosition());
    platform::RaycastHit hit;
    if (physics->raycast(ray.origin, ray.direction, mainCamera->farClipPlane, hit) && hit.collider) {
        const GameObject& o = hit.collider->gameObject();
        const platform::Rigidbody* body = hit.collider->attachedRigidbody();
        if (o.compareTag("block") || (body && body->gameObject().compareTag("block"))) return false;
    }
    return true;
}

void UIManager::checkGameStarts() {
    if (!UIBlocks.empty()) return;
    // The emptied bar's backing and its "drag a block" caption would only sit under the start control.
    for (const auto* ref : {&UIBlocksBackground, &block_limit})
        if (GameObject* o = ref->get()) o->setActive(false);
    if (GameObject* b = startButton.get()) {
        // Shown first, then checked: if a block is still falling, the next call hides the control
        // again and sets startHeldBack_, so the landing brings it back.
        b->setActive(true);
        holdStartWhileABlockFalls();
    }
}

void UIManager::openRunnerUI() {
    // A flag left set could let a later landing show the start control again after it is hidden
    // here.
    startHeldBack_ = false;
    for (const auto* ref : {&UIBlocksBackground, &block_limit, &startButton, &restartButton, &shopButton,
                            &newBlockButton, &UIBlockBar, &coinStatus})
        if (GameObject* o = ref->get()) o->setActive(false);
}

void UIManager::openEndLevelPanel() {
    if (GameObject* p = endLevelPanel.get()) p->setActive(true);
}

bool UIManager::isMouseOverUI() const {
    const platform::EventSystem* events = engine().subsystem<platform::EventSystem>();
    return events && events->isPointerOverGameObject();
}

// An object under the pointer blocks the drop unless it carries the marker itself. Without an
// event system or input nothing blocks.
bool UIManager::isMouseOverSpecificUI() const {
    const platform::EventSystem* events = engine().subsystem<platform::EventSystem>();
    const platform::Input* input = engine().subsystem<platform::Input>();
    if (!events || !input) return false;
    events->raycastAll(input->mousePosition(), hits_);
    for (const GameObject* o : hits_)
        if (!o->getComponent<MouseClickUIThrough>()) return true;
    return false;
}

// Leaves choosenBlockObject as it is; the pressed button names its own icon in its next
// lateUpdate().
void UIManager::initializeButtonPressed() {
    for (const auto& slot : UIBlocks)
        if (GameObject* s = slot.get())
            if (UIBlockButton* b = s->getComponentInChildren<UIBlockButton>(true)) b->buttonPressed = false;
}
