/*
 * Tracks touch 0 as start, end and current positions, and turns mouse drags into sideways steps of
 * a steering point. Each update() first derives the swipe pulse from the touch positions, then
 * passes the drag through GetInput(), a per-frame cap and a position limit before writing the
 * point's local position. The two halves are independent: swipes come from the touch list,
 * steering from the mouse state. In a duplicate, start() and update() do nothing.
 */
#include "game/build/TouchManager.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/input/Input.hpp"
#include "platform/ui/EventSystem.hpp"

#include <algorithm>
#include <cmath>
#include <string>

platform::Ref<TouchManager> TouchManager::instance;

void TouchManager::reflect(platform::TypeBuilder<TouchManager>& t) {
    t.field("referencePoint", &TouchManager::referencePoint)
        .field("maxDisplacement", &TouchManager::maxDisplacement)
        .field("maxPositionX", &TouchManager::maxPositionX)
        .field("displacmentForce", &TouchManager::displacmentForce)
        .op("setReferenceToOriginalPos", &TouchManager::setReferenceToOriginalPos)
        .op("swipeOff", &TouchManager::swipeOff);
}

void TouchManager::awake() {
    offScreen = {-1000, -1000};
    TouchManager* first = instance.get();
    if (first && first != this) {
        // A level brings its own copy, set up with that level's steering point and tuning. The
        // surviving manager takes them over before the copy goes, or it would keep steering the
        // point of a scene that is gone.
        if (referencePoint) {
            first->referencePoint = referencePoint;
            // The copy's own start() returns early because it is not the instance, so the new
            // point's starting position has to be recorded here.
            first->originalPos = referencePoint->transform().position();
            first->maxDisplacement = maxDisplacement;
            first->maxPositionX = maxPositionX;
            first->displacmentForce = displacmentForce;
        }
        platform::claimPersistentSingleton(instance, this);
        return;
    }
    platform::claimPersistentSingleton(instance, this);
}

void TouchManager::start() {
    if (instance.get() != this) return;
    if (referencePoint) originalPos = referencePoint->transform().position();
}

void TouchManager::update() {
    if (instance.get() != this) return;
    const platform::Input* input = engine().subsystem<platform::Input>();
    if (!input || input->touchCount() == 0) {
        // With no touch, start and end sit at (1000, 1000) and (-1000, -1000), about 2828 px
        // apart, so an idle frame cannot read as a tap.
        startTouchPos = -offScreen;
        endTouchPos = offScreen;
        currentTouchPos = offScreen;
    } else {
        const platform::Touch& t = input->touch(0);
        switch (t.phase) {
        case platform::TouchPhase::Began:
            startTouchPos = t.position;
            break;
        case platform::TouchPhase::Ended:
            endTouchPos = t.position;
            touchedOnUI = false;
            break;
        default:
            currentTouchPos = t.position;
            break;
        }
        // In the frame a touch begins the current position still reads off screen, so every new
        // touch raises the pulse.
        if (getCurrentTouchDistance() > 50) {
            swiped = true;
            swipeOff();
        }
    }

    // With the default force of 5, a 10 px drag in a 0.02 s frame gives 10 * 5 * 0.02 = 1, which
    // the default cap cuts to 0.2; a 1 px drag gives 0.1 and passes unchanged.
    float x = GetInput() * displacmentForce * engine().time().deltaTime;
    x = SmoothOutDisplacement(x);
    if (platform::GameObject* point = referencePoint.get())
        point->transform().setLocalPosition(GetLimitedLocalPosition(GetNewLocalPosition(x)));
}

float TouchManager::getTouchDistance() const {
    return glm::distance(startTouchPos, endTouchPos);
}

float TouchManager::getCurrentTouchDistance() const {
    return glm::distance(startTouchPos, currentTouchPos);
}

float TouchManager::getCurrentTouchDistanceX() const {
    const float d = std::fabs(startTouchPos.x - currentTouchPos.x);
    platform::log::info(std::to_string(d));
    return d;
}

// Looks at each active touch, not just the first, so one finger on the interface is enough. With
// no touches the answer is false, wherever the mouse is.
bool TouchManager::touchOnUI() const {
    const platform::Input* input = engine().subsystem<platform::Input>();
    const platform::EventSystem* events = engine().subsystem<platform::EventSystem>();
    if (!input || !events) return false;
    for (int i = 0; i < input->touchCount(); ++i)
        if (events->isPointerOverGameObject(input->touch(i).fingerId)) return true;
    return false;
}

void TouchManager::swipeOff() {
    afterRealtime(200, [this] { swiped = false; });
}

// Returns the horizontal pixels moved since the previous call and moves the anchor along, so a
// second call in the same frame reads 0. The press frame just sets the anchor; otherwise the
// distance from the last drag's end would arrive as one jump.
float TouchManager::GetInput() {
    const platform::Input* input = engine().subsystem<platform::Input>();
    if (!input) return 0;
    const platform::Vec2 p = input->mousePosition();
    if (input->mouseButtonDown(0)) {
        _anchorPosition = p;
        return 0;
    }
    if (input->mouseButton(0)) {
        const float dx = p.x - _anchorPosition.x;
        _anchorPosition = p;
        return dx;
    }
    return 0;
}

float TouchManager::GetDisplacement(float inputX) const {
    return displacmentForce * inputX * engine().time().deltaTime;
}

float TouchManager::SmoothOutDisplacement(float displacementX) const {
    return std::clamp(displacementX, -maxDisplacement, maxDisplacement);
}

platform::Vec3 TouchManager::GetNewLocalPosition(float displacementX) const {
    platform::Vec3 p = referencePoint ? referencePoint->transform().localPosition() : platform::Vec3{0};
    p.z += displacementX;
    return p;
}

// The limit acts on local z despite its name. std::clamp needs a lower bound no greater than the
// upper one, so maxPositionX must not be negative.
platform::Vec3 TouchManager::GetLimitedLocalPosition(platform::Vec3 position) const {
    position.z = std::clamp(position.z, -maxPositionX, maxPositionX);
    return position;
}

// originalPos is a world position, so it goes back through setPosition() and not the local setter.
void TouchManager::setReferenceToOriginalPos() {
    if (platform::GameObject* point = referencePoint.get()) point->transform().setPosition(originalPos);
}
