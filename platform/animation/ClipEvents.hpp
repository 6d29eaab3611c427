#pragma once
// Animation events: finding the ones a step of the play head passed, and calling them.

#include "platform/animation/AnimationClip.hpp"

#include <functional>
#include <string_view>
#include <vector>

namespace platform {

class Component;
class GameObject;

struct PendingClipEvent {
    const ClipEvent* event = nullptr;
    const AnimationClip* clip = nullptr;
};

/// Appends the events whose time the play head passed going from `from` to `to` (seconds of
/// unwrapped play time; a looping clip passes each event once per loop, a clip that does not loop
/// passes them once). An event exactly at `from` counts only when `includeFrom` is set (the first
/// step of a fresh start), so no event fires twice.
void collectClipEvents(const AnimationClip& clip, float from, float to, bool includeFrom,
                       std::vector<PendingClipEvent>& out);

/// Calls every pending event on the components of `target` that offer the operation, converting
/// the event's argument to what each one takes. Stops early when `stillValid` turns false (the
/// player was switched off or removed by an event). `noReceiver` hears of events nobody took.
void dispatchClipEvents(GameObject& target, const std::vector<PendingClipEvent>& events,
                        const std::function<bool()>& stillValid,
                        const std::function<void(const PendingClipEvent&)>& noReceiver);

/// The same for the events a player component collected: they go to the player's object and stop
/// once an event removes the player or switches it off.
void dispatchClipEvents(Component& player, const std::vector<PendingClipEvent>& events,
                        const std::function<void(const PendingClipEvent&)>& noReceiver);

} // namespace platform
