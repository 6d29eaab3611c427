/*
 * Gives UI tests a ready engine and short builders for the trees they need. The constructor
 * installs input and UI, registers the click counter type and then keeps plain pointers to the
 * subsystems, which the engine in the same fixture provides. A test builds a canvas first, hangs
 * elements below it, and steps frames through the engine wrapper to have them laid out. Clicks are
 * observed through a counter reached by name, pointer notifications through a log component.
 */
#pragma once
// A headless engine with input and UI installed, and one-line builders for canvases and elements.

#include "support/TestEngine.hpp"

#include "platform/core/SceneLoader.hpp"
#include "platform/input/Input.hpp"
#include "platform/input/InputModule.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/EventSystem.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/UiModule.hpp"
#include "platform/ui/UiSystem.hpp"

#include <gtest/gtest.h>

namespace ui_testing {

using namespace platform;

/// Counts the calls a button's onClick makes to it by name.
class ClickCounter : public Component {
public:
    int clicks = 0;
    void Bump() { ++clicks; }
    // The operation name here must match the one button() puts into its call, since the button
    // refers to it by string.
    static void reflect(TypeBuilder<ClickCounter>& t) {
        t.field("clicks", &ClickCounter::clicks).op("Bump", &ClickCounter::Bump);
    }
};

/// Notes the pointer notifications it gets.
class PointerLog : public Component,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public PointerClickHandler {
public:
    // Entries stay in the order of arrival and join the kind to the pointer id, so a press by
    // pointer 0 adds "down0".
    std::vector<std::string> events;
    void onPointerDown(const PointerEvent& e) override {
        events.push_back("down" + std::to_string(e.pointerId));
    }
    void onPointerUp(const PointerEvent& e) override { events.push_back("up" + std::to_string(e.pointerId)); }
    void onPointerClick(const PointerEvent& e) override {
        events.push_back("click" + std::to_string(e.pointerId));
    }
};

class UiTest : public ::testing::Test {
protected:
    explicit UiTest(std::string assets = testing_support::projectAssetsDir()) : t(std::move(assets)) {
        // Both modules are installed before the subsystem lookups below, which would otherwise
        // have nothing to find.
        installInput(t.engine());
        installUi(t.engine());
        t->registry().component<ClickCounter>("ClickCounter");
        input = t->subsystem<Input>();
        events = t->subsystem<EventSystem>();
        ui = t->subsystem<UiSystem>();
    }

    GameObject& canvas(const std::string& name = "Canvas", int sortOrder = 0) {
        GameObject& o = t->createObject(name);
        o.addComponent<Canvas>().sortOrder = sortOrder;
        return o;
    }
    /// An element with an Image: anchors, pivot, anchored position and size delta in canvas units.
    GameObject& element(const std::string& name, GameObject& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pos,
                        Vec2 size, Vec2 pivot = Vec2(0.5f), bool image = true) {
        GameObject& o = t->createObject(name, &parent.transform());
        RectTransform& rt = o.addComponent<RectTransform>();
        rt.setAnchors(anchorMin, anchorMax);
        rt.setPivot(pivot);
        rt.setSizeDelta(size);
        rt.setAnchoredPosition(pos);
        if (image) o.addComponent<Image>();
        return o;
    }
    /// A centred element of the given size.
    GameObject& box(const std::string& name, GameObject& parent, Vec2 pos, Vec2 size) {
        // Both anchors sit at the parent's middle and the pivot defaults to the element's own, so
        // a position of (0, 0) centres it.
        return element(name, parent, Vec2(0.5f), Vec2(0.5f), pos, size);
    }
    Button& button(const std::string& name, GameObject& parent, Vec2 pos, Vec2 size, ClickCounter& counter) {
        Button& b = box(name, parent, pos, size).addComponent<Button>();
        // Names the target object, component type and operation as text, so a test button takes
        // the by-name route through the registry.
        b.onClick.calls.push_back(SceneCall{&counter.gameObject(), "ClickCounter", "Bump", {}, false});
        return b;
    }
    std::uint64_t nextFrame() { return t->time().frameCount + 1; }
    static std::vector<std::string> names(const std::vector<GameObject*>& objects) {
        std::vector<std::string> out;
        // Keeps the given order and dereferences each pointer, so the list must hold no nulls.
        for (const GameObject* o : objects)
            out.push_back(o->name());
        return out;
    }

    // Owns the engine; the pointers below are borrowed from it and get their values in the
    // constructor body.
    testing_support::TestEngine t;
    Input* input = nullptr;
    EventSystem* events = nullptr;
    UiSystem* ui = nullptr;
};

} // namespace ui_testing
