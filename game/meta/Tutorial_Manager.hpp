#pragma once
// The hint screens of a tutorial level, of which at most one is shown, advanced by the player's first
// actions. Some hints pause the game (time scale 0) until the player does what they ask. Every change
// of hint blocks further changes for 200 ms; that guard, the delayed switches and the pause before the
// turn hint are real-time waits, so they run on while the game is paused.

#include "platform/core/Component.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/physics/PhysicsListeners.hpp"

#include <vector>

class Tutorial_Manager : public platform::Component {
public:
    std::vector<platform::Ref<platform::GameObject>> tutorialEvents;
    /// Box openings counted so far; the build controller picks the tutorial block by it.
    int spawnedBlockIndex = 0;
    int currentEvent = 0;
    /// While set, hint changes are ignored.
    bool imune = false;

    static void reflect(platform::TypeBuilder<Tutorial_Manager>& t);

    void start() override;
    void update() override;

    void setEvent(int index);
    void asyncSetEvent(int index);
    void openNextEvent();
    void openNextEventWithDelay(float delay);
    void boxOpenEvent();
    void openStartEvent();
    void onFallEvents();
    void closeCurrentEvent();
    void setNotImune();

private:
    void show(int index, bool visible);
    int lastIndex() const { return static_cast<int>(tutorialEvents.size()) - 1; }
    platform::Routine delayedNext(float delay);
};

/// A street trigger that opens the throw hint and pauses the game when the courier enters it.
class TutorialTrigger : public platform::Component, public platform::TriggerListener {
public:
    static void reflect(platform::TypeBuilder<TutorialTrigger>&) {}
    void onTriggerEnter(platform::Collider& other) override;
};
