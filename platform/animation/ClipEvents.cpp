/*
 * Turns a step of the play head into calls on components, in two stages. collectClipEvents lists
 * the events between two play times, in clip order going forward and in reverse going backward.
 * dispatchClipEvents then looks up each event's function on the target's components, parses the
 * argument to the type that operation takes and invokes it. The list holds pointers into the
 * clip's own events, so those must stay in place until dispatch has finished.
 */
#include "platform/animation/ClipEvents.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"

#include <cmath>

namespace platform {

namespace {

// A frame that skips many loops (a long hitch on a very short clip) still calls each event at most
// this many times; anything more is noise to the receiver.
constexpr int kMaxLoopsPerStep = 64;

// Handed to parseArg while an event argument is converted: a reference to an object, component,
// asset or template gives null and a logged warning that names the event.
class EventArgContext final : public LoadContext {
public:
    explicit EventArgContext(const ClipEvent& e) : event(e) {}
    GameObject* resolveObject(std::string_view) override {
        error("an animation event's argument cannot name a scene object");
        return nullptr;
    }
    Component* resolveComponent(std::string_view, const std::function<bool(Component*)>&,
                                std::string_view) override {
        error("an animation event's argument cannot name a component");
        return nullptr;
    }
    Asset* loadAsset(std::string_view, std::type_index) override {
        error("an animation event's argument cannot name an asset");
        return nullptr;
    }
    Template* loadTemplate(std::string_view) override {
        error("an animation event's argument cannot name a template");
        return nullptr;
    }
    void error(std::string message) override {
        log::warning("animation event \"" + event.function + "\": " + message);
    }
    const ClipEvent& event;
};

// What an event without "arg" passes to an operation that takes one: that type's zero.
const Json& zeroFor(const std::string& argType) {
    // Static because the function returns references to them. A type not listed here gets JSON
    // null.
    static const Json kFalse = false, kZero = 0, kZeroF = 0.0, kEmpty = "", kV2 = Json::array({0, 0}),
                      kV3 = Json::array({0, 0, 0}), kNull = nullptr;
    if (argType == "bool") return kFalse;
    if (argType == "int") return kZero;
    if (argType == "float") return kZeroF;
    if (argType == "string") return kEmpty;
    if (argType == "vector2") return kV2;
    if (argType == "vector3") return kV3;
    return kNull;
}

} // namespace

void collectClipEvents(const AnimationClip& clip, float from, float to, bool includeFrom,
                       std::vector<PendingClipEvent>& out) {
    if (clip.events.empty()) return;
    const bool forward = to >= from;
    // The start is open and the end closed, so two adjoining steps never both take an event: with
    // steps 0 to 1 and 1 to 2, one at 1 belongs to the first.
    auto passes = [&](float t) {
        if (forward) return (includeFrom ? t >= from : t > from) && t <= to;
        return (includeFrom ? t <= from : t < from) && t >= to;
    };
    const float length = clip.length;
    if (!clip.loop || length <= 0) {
        if (forward) {
            for (const ClipEvent& e : clip.events)
                if (passes(e.time)) out.push_back({&e, &clip});
        } else {
            for (auto it = clip.events.rbegin(); it != clip.events.rend(); ++it)
                if (passes(it->time)) out.push_back({&*it, &clip});
        }
        return;
    }
    // Loop k shifts every event by k * length. With length 2, an event at 0.5 and a step from 1.9
    // to 4.6, k runs 0 to 2 and gives 0.5, 2.5 and 4.5, of which the last two pass. floor, not
    // truncation, puts a play time of -0.5 in loop -1.
    const long k0 = static_cast<long>(std::floor(from / length));
    const long k1 = static_cast<long>(std::floor(to / length));
    if (forward) {
        const long last = std::min(k1, k0 + kMaxLoopsPerStep);
        for (long k = k0; k <= last; ++k)
            for (const ClipEvent& e : clip.events)
                if (passes(e.time + static_cast<float>(k) * length)) out.push_back({&e, &clip});
    } else {
        const long last = std::max(k1, k0 - kMaxLoopsPerStep);
        for (long k = k0; k >= last; --k)
            for (auto it = clip.events.rbegin(); it != clip.events.rend(); ++it)
                if (passes(it->time + static_cast<float>(k) * length)) out.push_back({&*it, &clip});
    }
}

void dispatchClipEvents(GameObject& target, const std::vector<PendingClipEvent>& events,
                        const std::function<bool()>& stillValid,
                        const std::function<void(const PendingClipEvent&)>& noReceiver) {
    const Handle self = target.handle();
    for (const PendingClipEvent& p : events) {
        // Asked before each event, not between the components that receive the same one.
        if (stillValid && !stillValid()) return;
        const ClipEvent& e = *p.event;
        int calls = 0;
        // Index loop: a receiver may add components to this object.
        for (std::size_t i = 0; i < target.components().size(); ++i) {
            Component* c = target.components()[i].get();
            if (!c || !c->typeInfo()) continue;
            const OperationInfo* op = c->typeInfo()->operation(e.function);
            if (!op) continue;
            std::any arg;
            if (!op->argType.empty()) {
                EventArgContext ctx(e);
                // Parsed anew for each component, since two may offer the same function with
                // different argument types. A null arg counts as absent.
                arg = op->parseArg(e.arg.is_null() ? zeroFor(op->argType) : e.arg, ctx);
            }
            op->invoke(*c, arg);
            ++calls;
            // The call may have destroyed the target, so its handle is resolved before the
            // component list is touched again.
            if (!detail::resolveObject(self)) return;
        }
        if (calls == 0 && noReceiver) noReceiver(p);
    }
}

void dispatchClipEvents(Component& player, const std::vector<PendingClipEvent>& events,
                        const std::function<void(const PendingClipEvent&)>& noReceiver) {
    const Handle self = player.handle();
    dispatchClipEvents(
        player.gameObject(), events,
        [&player, self] { return detail::resolveComponent(self) == &player && player.isActiveAndEnabled(); },
        noReceiver);
}

} // namespace platform
