/*
 * Steps a tutorial through a list of hint objects, with currentEvent as the index of the one in
 * turn. Swipes, box openings, falls and a street trigger ask for a change; setEvent and the
 * openNextEvent methods carry it out by hiding the current hint, showing another and raising the
 * imune flag. Requests made while the flag is up are dropped, not queued. The event numbers in the
 * code are positions in tutorialEvents, so reordering that list changes which action belongs to
 * which hint.
 */
#include "game/meta/Tutorial_Manager.hpp"

#include "game/build/BuildManager.hpp"
#include "game/build/TouchManager.hpp"
#include "game/build/UIManager.hpp"
#include "platform/core/Engine.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/services/Services.hpp"

namespace {
constexpr float kGuardMs = 200;
constexpr float kAsyncSwitchMs = 2000;
// The event whose hint waits, paused, for the first turn of a block.
constexpr int kPausingEvent = 2;
} // namespace

void Tutorial_Manager::reflect(platform::TypeBuilder<Tutorial_Manager>& t) {
    t.requiredField("tutorialEvents", &Tutorial_Manager::tutorialEvents)
        .field("spawnedBlockIndex", &Tutorial_Manager::spawnedBlockIndex)
        .field("currentEvent", &Tutorial_Manager::currentEvent)
        .field("imune", &Tutorial_Manager::imune)
        .op("setEvent", &Tutorial_Manager::setEvent)
        .op("asyncSetEvent", &Tutorial_Manager::asyncSetEvent)
        .op("openNextEvent", &Tutorial_Manager::openNextEvent)
        .op("openNextEventWithDelay", &Tutorial_Manager::openNextEventWithDelay)
        .op("boxOpenEvent", &Tutorial_Manager::boxOpenEvent)
        .op("openStartEvent", &Tutorial_Manager::openStartEvent)
        .op("onFallEvents", &Tutorial_Manager::onFallEvents)
        .op("closeCurrentEvent", &Tutorial_Manager::closeCurrentEvent)
        .op("setNotImune", &Tutorial_Manager::setNotImune);
}

void Tutorial_Manager::start() {
    if (auto* services = engine().subsystem<platform::Services>()) services->analytics().initialize();
}

void Tutorial_Manager::update() {
    const TouchManager* touch = TouchManager::instance.get();
    if (!touch || !touch->swiped) return;
    // Closing leaves currentEvent at 5, so a later swipe takes this branch again and once more
    // sets the time scale to 1. Event 1 instead moves on to the next hint.
    if (currentEvent == 5)
        closeCurrentEvent();
    else if (currentEvent == 1)
        openNextEvent();
}

void Tutorial_Manager::show(int index, bool visible) {
    // Indices outside the list are ignored, so callers can pass an event number without checking
    // it. With an empty list lastIndex() is -1 and no index gets through.
    if (index < 0 || index > lastIndex()) return;
    if (platform::GameObject* hint = tutorialEvents[static_cast<std::size_t>(index)].get())
        hint->setActive(visible);
}

void Tutorial_Manager::setEvent(int index) {
    if (imune) return;
    show(currentEvent, false);
    // The test is on the current event: from the last one nothing further is shown.
    if (currentEvent < lastIndex()) {
        currentEvent = index;
        show(currentEvent, true);
    }
    // setNotImune does not lower the flag at once but starts the timer that will, so the flag is
    // raised here by hand.
    imune = true;
    setNotImune();
}

void Tutorial_Manager::asyncSetEvent(int index) {
    // The guard is tested when the 2000 ms are over, not now: the switch is dropped if another
    // hint change came less than 200 ms before that moment.
    afterRealtime(kAsyncSwitchMs, [this, index] { setEvent(index); });
}

void Tutorial_Manager::openNextEvent() {
    if (imune) return;
    show(currentEvent, false);
    if (currentEvent < lastIndex()) {
        show(currentEvent + 1, true);
        ++currentEvent;
    }
    imune = true;
    setNotImune();
}

void Tutorial_Manager::openNextEventWithDelay(float delay) {
    if (imune) return;
    if (currentEvent < lastIndex()) {
        startAsync(delayedNext(delay));
        return;
    }
    // At the last hint there is nothing to wait for, so it is hidden at once and no routine is
    // started.
    show(currentEvent, false);
    imune = true;
    setNotImune();
}

platform::Routine Tutorial_Manager::delayedNext(float delay) {
    show(currentEvent, false);
    // `delay` is in seconds, so 1 becomes 1000 ms.
    co_await platform::delayMs(delay * 1000.0f);
    show(currentEvent + 1, true);
    // Tested before the increment, so the hint being left decides: going from 2 to 3 stops the
    // game. A fall during event 3 then leads through onFallEvents to openStartEvent, which sets
    // the scale back to 1.
    if (currentEvent == kPausingEvent) engine().time().timeScale = 0;
    ++currentEvent;
    imune = true;
    setNotImune();
}

void Tutorial_Manager::boxOpenEvent() {
    BuildManager* build = BuildManager::instance.get();
    // While a spawned object exists the press counts for nothing: neither the hint nor
    // spawnedBlockIndex moves.
    if (build && build->spawnedObject) return;
    if (currentEvent > 2) return;
    if (currentEvent == 2) {
        // When the guard refuses the advance (the press came within 200 ms of the previous hint
        // change) the control stays: hiding it anyway would leave the player with no way on.
        if (!imune)
            if (UIManager* ui = UIManager::instance.get())
                if (platform::GameObject* button = ui->newBlockButton.get()) button->setActive(false);
        openNextEventWithDelay(1);
    } else {
        openNextEvent();
    }
    // This is reached even if the guard refused the hint change, so the number follows accepted
    // openings, not hints shown.
    ++spawnedBlockIndex;
}

void Tutorial_Manager::openStartEvent() {
    if (UIManager* ui = UIManager::instance.get()) {
        for (platform::GameObject* control :
             {ui->startButton.get(), ui->restartButton.get(), ui->shopButton.get()})
            if (control) control->setActive(true);
    }
    // The controls and the time scale are restored before setEvent, which may refuse the change
    // while the guard is up; the game runs on either way.
    engine().time().timeScale = 1;
    setEvent(4);
}

void Tutorial_Manager::onFallEvents() {
    if (currentEvent == 3) openStartEvent();
}

void Tutorial_Manager::closeCurrentEvent() {
    show(currentEvent, false);
    engine().time().timeScale = 1;
}

void Tutorial_Manager::setNotImune() {
    afterRealtime(kGuardMs, [this] { imune = false; });
}

void TutorialTrigger::onTriggerEnter(platform::Collider& other) {
    platform::GameObject* who = &other.gameObject();
    // The collider may belong to a child object without the tag, so the object carrying its rigid
    // body is tried before the contact is dismissed.
    if (!who->compareTag("Player"))
        if (platform::Rigidbody* body = other.attachedRigidbody()) who = &body->gameObject();
    if (!who->compareTag("Player")) return;
    BuildManager* build = BuildManager::instance.get();
    // Only a tap that throws closes the throw hint, and a throw needs a block on the platform: with
    // the bottom layer knocked off the pause could never end.
    if (!build || build->blocksOnPlatform.empty()) return;
    if (Tutorial_Manager* tutorial = build->tutorial_Manager.get()) tutorial->setEvent(6);
    engine().time().timeScale = 0;
}
