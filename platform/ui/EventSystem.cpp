/*
 * Turns each frame's touches into down, up and click calls on components. A touch that begins
 * claims a slot in presses_, which remembers the objects found under it; when the touch ends, is
 * cancelled or disappears, release frees the slot and notifies those objects. Hit testing is left
 * to UiSystem::raycast, whose first result counts as the topmost element.
 */
#include "platform/ui/EventSystem.hpp"

#include "platform/core/Engine.hpp"
#include "platform/input/Input.hpp"
#include "platform/ui/PointerEvents.hpp"
#include "platform/ui/UiSystem.hpp"

namespace platform {

namespace {
/// The object itself or its nearest ancestor carrying a component of type H.
template <class H>
GameObject* nearestWith(GameObject* o) {
    for (; o; o = o->parent())
        if (o->getComponent<H>()) return o;
    return nullptr;
}

/// Calls every H of the object, enabled or not, over a snapshot (a handler may add or remove
/// components).
template <class H, class F>
void deliver(GameObject* o, F&& call) {
    if (!o || !o->activeInHierarchy()) return;
    std::vector<Ref<Component>> handlers;
    for (H* h : o->getComponents<H>())
        handlers.emplace_back(dynamic_cast<Component*>(h));
    // A component that an earlier handler destroyed resolves to null here and is skipped.
    for (const Ref<Component>& r : handlers)
        if (Component* c = r.get()) call(*dynamic_cast<H*>(c));
}
} // namespace

EventSystem::EventSystem(Engine& engine, UiSystem& ui) : engine_(engine), ui_(ui) {
    scratch_.reserve(32);
}

Input* EventSystem::input() const {
    // Looked up on first use and retried while it is null, so the Input subsystem may be added
    // after this one.
    if (!input_) input_ = engine_.subsystem<Input>();
    return input_;
}

std::vector<GameObject*> EventSystem::raycastAll(Vec2 screenPos) const {
    std::vector<GameObject*> out;
    ui_.raycast(screenPos, out);
    return out;
}

void EventSystem::raycastAll(Vec2 screenPos, std::vector<GameObject*>& out) const {
    ui_.raycast(screenPos, out);
}

GameObject* EventSystem::topmost(Vec2 p) const {
    ui_.raycast(p, scratch_);
    return scratch_.empty() ? nullptr : scratch_.front();
}

bool EventSystem::isPointerOverGameObject() const {
    const Input* in = input();
    return in && topmost(in->mousePosition()) != nullptr;
}

bool EventSystem::isPointerOverGameObject(int fingerId) const {
    const Input* in = input();
    const Touch* t = in ? in->findTouch(fingerId) : nullptr;
    return t && topmost(t->position) != nullptr;
}

GameObject* EventSystem::pressTarget(int pointerId) const {
    for (const Press& p : presses_)
        if (p.pointerId == pointerId) return p.pressObject.get();
    return nullptr;
}

EventSystem::Press* EventSystem::findPress(int pointerId) {
    for (Press& p : presses_)
        if (p.pointerId == pointerId) return &p;
    return nullptr;
}

void EventSystem::release(Press& press, Vec2 position, bool canceled) {
    PointerEvent e;
    e.pointerId = press.pointerId;
    e.position = position;
    e.pressPosition = press.pressPosition;
    e.target = topmost(position);
    e.pressTarget = press.pressObject.get();
    GameObject* clickObject = press.clickObject.get();
    // Handlers get a raw pointer in the event, so this reference is what tells afterwards whether
    // the target still exists.
    const Ref<GameObject> target = e.target;
    // The slot is freed before any handler runs, so pressTarget no longer reports this press
    // during the up and click calls; everything needed later was copied out above.
    press = Press{};
    deliver<PointerUpHandler>(e.pressTarget, [&](PointerUpHandler& h) { h.onPointerUp(e); });
    if (canceled || !clickObject) return;
    e.target = target.get(); // an up handler may have removed it
    // Comparing the nearest click handlers, not the elements hit, lets a press on a button's label
    // and a release on its background still count as a click.
    if (nearestWith<PointerClickHandler>(e.target) == clickObject)
        deliver<PointerClickHandler>(clickObject, [&](PointerClickHandler& h) { h.onPointerClick(e); });
}

void EventSystem::readInput(Engine&) {
    Input* in = input();
    if (!in) return;
    // A pointer that vanished without ending (the mouse giving way to a real touch) is cancelled.
    for (Press& p : presses_)
        if (p.pointerId >= 0 && !in->findTouch(p.pointerId)) release(p, p.pressPosition, true);

    for (int i = 0; i < in->touchCount(); ++i) {
        const Touch& t = in->touch(i);
        if (t.phase == TouchPhase::Began) {
            // A finger that begins again while its old press is held gets that press cancelled
            // first, which keeps one slot per finger.
            if (Press* old = findPress(t.fingerId)) release(*old, t.position, true);
            Press* slot = findPress(-1);
            // With every slot held, the new touch is ignored; its end later finds no press and
            // does nothing.
            if (!slot) continue;
            GameObject* target = topmost(t.position);
            GameObject* down = nearestWith<PointerDownHandler>(target);
            GameObject* click = nearestWith<PointerClickHandler>(target);
            // The up call goes to the down handler's object if there is one, else to the click
            // handler's, else to the nearest up handler. An object without a down handler can thus
            // still own the press, though it gets no down call.
            GameObject* press = down ? down : click ? click : nearestWith<PointerUpHandler>(target);
            slot->pointerId = t.fingerId;
            slot->pressObject = press;
            slot->clickObject = click;
            slot->pressPosition = t.position;
            PointerEvent e{t.fingerId, t.position, t.position, target, press};
            deliver<PointerDownHandler>(down, [&](PointerDownHandler& h) { h.onPointerDown(e); });
        } else if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
            if (Press* p = findPress(t.fingerId)) release(*p, t.position, t.phase == TouchPhase::Canceled);
        }
    }
}

} // namespace platform
