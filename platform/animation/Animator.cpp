/*
 * Runs an animation state machine on one object: parameters choose transitions, states play clips,
 * and layers are blended into one pose. Controller data is only read here; what changes during
 * play lives in Runtime, which runtime() creates on first use and rebuilds when the controller
 * differs. The public methods go through it before they touch parameters or layers. A step goes in
 * fixed order: stepLayers moves clocks and picks transitions, samplePose writes the pose,
 * dispatchEvents calls the components. Wrong names or indices mostly lead to a single warning and
 * a neutral result.
 */
#include "platform/animation/Animator.hpp"

#include "platform/animation/AnimationClip.hpp"
#include "platform/animation/AnimationSystem.hpp"
#include "platform/animation/AnimatorController.hpp"
#include "platform/animation/ClipEvents.hpp"
#include "platform/animation/PoseBinding.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"

#include <algorithm>
#include <cmath>

namespace platform {

std::span<const EnumEntry> enumEntries(AnimatorUpdateMode) {
    // Static, because the returned span only points at the table.
    static const EnumEntry table[] = {{"Normal", 0}, {"UnscaledTime", 1}};
    return table;
}

namespace {

// A parameter's value in all its forms. The setters write only the one that fits its type: f for
// floats, i for integers, b for bools and triggers.
struct ParamValue {
    float f = 0;
    int i = 0;
    bool b = false;
};

// Playback of one layer: the current state and, during a cross-fade, the one it is heading to.
// Both keep their own clocks while the fade lasts.
struct LayerRun {
    int current = 0;
    float time = 0; ///< seconds into the current state's clip, unwrapped
    // True until the state's first step, so that an exit time lying exactly on its starting time
    // still counts.
    bool fresh = true;
    int next = -1; ///< state a cross-fade heads to, or -1
    float nextTime = 0;
    bool nextFresh = true;
    // Seconds of the fade so far, counted in plain step time; playback speeds do not alter how
    // long a fade takes.
    float elapsed = 0;
    float duration = 0;
    float weight = 1;
};

// Warning keys: a category in the high half, a hash in the low half.
enum WarnKind : std::uint64_t {
    kWarnController = 1,
    kWarnParam,
    kWarnType,
    kWarnState,
    kWarnLayer,
    kWarnPath,
    kWarnEvent
};
std::uint64_t warnKey(WarnKind k, int hash) {
    // The hash goes through an unsigned type first, as widening a negative int would fill the high
    // half with ones and wipe out the category. Kind 2 with hash -1 gives 0x2FFFFFFFF.
    return (static_cast<std::uint64_t>(k) << 32) | static_cast<std::uint32_t>(hash);
}

// Never zero or less, so callers can divide by it. A state with no clip, or one of zero length,
// counts as one second long.
float stateLength(const AnimatorState& s) {
    return s.clip && s.clip->length > 0 ? s.clip->length : 1.0f;
}

// Has the normalised time passed an exit time in this step? Below 1 the exit time recurs every pass
// (0.9, 1.9, ...); from 1 up it is one moment.
bool exitTimeReached(float prevN, float nowN, float exitTime, bool fresh) {
    // A clock that ran backwards passes no exit time.
    if (nowN < prevN) return false;
    // The step covers the times after prevN up to and including nowN, and a fresh state includes
    // prevN too. Exit time 1.5 is thus met by a step from 1.4 to 1.6, but not by the next one.
    if (exitTime >= 1) return (fresh ? prevN <= exitTime : prevN < exitTime) && exitTime <= nowN;
    // Picks the first recurrence at or after prevN. For exit time 0.9 and prevN 1.2, ceil(0.3) = 1
    // gives 1.9; for prevN 0.5 it stays 0.9.
    float target = exitTime + std::max(0.0f, std::ceil(prevN - exitTime));
    // A step that starts exactly on the exit time had it counted at the end of the step before, so
    // the next pass is the target, unless the state is fresh.
    if (target <= prevN && !fresh) target += 1;
    return target <= nowN;
}

} // namespace

// What one Animator needs while playing. params and layers run parallel to the controller's lists,
// and their indices are used without further range checks, so they must be rebuilt together.
struct Animator::Runtime {
    const AnimatorController* bound = nullptr;
    // Tells "never bound" from "bound to no controller", as `bound` is null in both cases.
    bool boundOnce = false;
    std::vector<ParamValue> params;
    std::vector<LayerRun> layers;
    std::vector<std::vector<int>> stateClip;              ///< per layer and state: pose clip binding or -1
    std::vector<std::vector<std::uint8_t>> layerChannels; ///< per layer: channels its states animate
    PoseBinding pose;
    // `result` gathers the final pose, `a` holds a layer above the base, and `b` the state a fade
    // heads to.
    PoseBinding::Buffer result, a, b;
    std::vector<PendingClipEvent> events;
    // Not cleared by rebind, so a warning stays given after a change of controller.
    std::vector<std::uint64_t> warned;
};

// Defaulted here rather than in the header because destroying rt_ needs the complete Runtime type.
Animator::Animator() = default;
Animator::~Animator() = default;

void Animator::reflect(TypeBuilder<Animator>& t) {
    t.field("controller", &Animator::controller)
        .field("speed", &Animator::speed)
        .field("updateMode", &Animator::updateMode)
        .op("setTrigger", &Animator::setTriggerOp)
        .op("resetTrigger", &Animator::resetTriggerOp)
        .op("play", &Animator::playOp);
}

int Animator::stringToHash(std::string_view name) {
    // 32-bit FNV-1a: stable across runs and platforms, so hashes may be stored in scene data.
    std::uint32_t h = 2166136261u;
    // Unsigned, so that bytes above 127 hash alike whether the platform's char is signed or not.
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

// Takes either form of a state's name, its full path or the short one, and compares hashes only.
bool AnimatorStateInfo::isName(std::string_view name) const {
    const int h = Animator::stringToHash(name);
    return h == fullPathHash || h == shortNameHash;
}

// A controller exchanged since the last call is noticed here by its pointer. The rebind then puts
// parameters, states and layer weights back to the new controller's defaults.
Animator::Runtime* Animator::runtime() {
    if (!rt_) rt_ = std::make_unique<Runtime>();
    if (!rt_->boundOnce || rt_->bound != controller.get()) rebind();
    return rt_.get();
}

// Builds the runtime lists anew in the controller's order. With no controller they stay empty,
// which is why other methods test `bound` or the number of layers before indexing.
void Animator::rebind() {
    if (!rt_) rt_ = std::make_unique<Runtime>();
    Runtime& rt = *rt_;
    rt.bound = controller.get();
    rt.boundOnce = true;
    rt.pose.reset();
    rt.params.clear();
    rt.layers.clear();
    rt.stateClip.clear();
    rt.layerChannels.clear();
    if (!rt.bound) return;
    const AnimatorController& c = *rt.bound;
    for (const AnimatorParameter& p : c.parameters) {
        ParamValue v;
        // The one default is spread over all forms: 2.7 gives f = 2.7, i = 2 and b = true.
        v.f = p.defaultFloat;
        v.i = static_cast<int>(p.defaultFloat);
        v.b = p.defaultFloat != 0;
        rt.params.push_back(v);
    }
    for (const AnimatorLayer& layer : c.layers) {
        LayerRun run;
        run.current = layer.defaultState;
        run.weight = layer.weight;
        rt.layers.push_back(run);
        std::vector<int> clips;
        for (const AnimatorState& s : layer.states) {
            if (!s.clip) {
                // The placeholder keeps the list's indices equal to the state indices.
                clips.push_back(-1);
                continue;
            }
            clips.push_back(rt.pose.bindClip(gameObject(), *s.clip, [&](std::string_view path) {
                warnOnce((warnKey(kWarnPath, stringToHash(path))), "a clip animates a missing object", path);
            }));
        }
        rt.stateClip.push_back(std::move(clips));
    }
    // A second pass, since the number of targets is final only after the clips of all layers are
    // bound. Each mask is then filled up with zeros to that size.
    for (std::size_t l = 0; l < c.layers.size(); ++l) {
        std::vector<std::uint8_t> mask;
        for (int ci : rt.stateClip[l])
            if (ci >= 0) rt.pose.addChannelsOf(ci, mask);
        mask.resize(rt.pose.targetCount(), 0);
        rt.layerChannels.push_back(std::move(mask));
    }
    // The buffers are sized last for the same reason.
    rt.pose.resize(rt.result);
    rt.pose.resize(rt.a);
    rt.pose.resize(rt.b);
    rt.events.reserve(8);
}

// Logs a line the first time a key turns up and returns whether it did. The message is put
// together after the search, so a call repeated each frame costs no string work here.
bool Animator::warnOnce(std::uint64_t key, std::string_view what, std::string_view name) {
    if (!rt_) rt_ = std::make_unique<Runtime>();
    if (std::find(rt_->warned.begin(), rt_->warned.end(), key) != rt_->warned.end()) return false;
    rt_->warned.push_back(key);
    std::string line = "Animator on \"" + gameObject().path() + "\": " + std::string(what);
    if (!name.empty()) line += " \"" + std::string(name) + "\"";
    log::warning(line);
    return true;
}

// Turns a parameter hash into its index, or warns and returns -1. A negative `wantedType` accepts
// any type. Since runtime() has run by then, callers may use rt_ and its params directly once they
// hold an index of 0 or more.
int Animator::parameterFor(int id, std::string_view name, int wantedType, std::string_view op) {
    Runtime& rt = *runtime();
    if (!rt.bound) {
        warnOnce(warnKey(kWarnController, 0), "has no controller; ignored", op);
        return -1;
    }
    const int i = rt.bound->findParameter(id);
    // Names the parameter as well as it can: the caller's text, else the controller's name for it,
    // else the number, as in "#42".
    auto label = [&] {
        if (!name.empty()) return std::string(name);
        if (i >= 0) return rt.bound->parameters[static_cast<std::size_t>(i)].name;
        return "#" + std::to_string(id);
    };
    if (i < 0) {
        warnOnce(warnKey(kWarnParam, id), "has no parameter", label());
        return -1;
    }
    const AnimatorParameterType t = rt.bound->parameters[static_cast<std::size_t>(i)].type;
    if (wantedType >= 0 && static_cast<int>(t) != wantedType) {
        warnOnce(warnKey(kWarnType, id),
                 std::string(op) + " does not apply to the " + parameterTypeName(t) + " parameter", label());
        return -1;
    }
    return i;
}

// ---- Parameters ---------------------------------------------------------------------------------

void Animator::setFloat(std::string_view name, float value) {
    if (int i = parameterFor(stringToHash(name), name, static_cast<int>(AnimatorParameterType::Float),
                             "setFloat");
        i >= 0)
        rt_->params[static_cast<std::size_t>(i)].f = value;
}
void Animator::setFloat(int id, float value) {
    if (int i = parameterFor(id, {}, static_cast<int>(AnimatorParameterType::Float), "setFloat"); i >= 0)
        rt_->params[static_cast<std::size_t>(i)].f = value;
}
// Only the integer form is written; the float form keeps the default, so conditions on integers
// have to read i.
void Animator::setInteger(std::string_view name, int value) {
    if (int i = parameterFor(stringToHash(name), name, static_cast<int>(AnimatorParameterType::Int),
                             "setInteger");
        i >= 0)
        rt_->params[static_cast<std::size_t>(i)].i = value;
}
void Animator::setInteger(int id, int value) {
    if (int i = parameterFor(id, {}, static_cast<int>(AnimatorParameterType::Int), "setInteger"); i >= 0)
        rt_->params[static_cast<std::size_t>(i)].i = value;
}
void Animator::setBool(std::string_view name, bool value) {
    if (int i =
            parameterFor(stringToHash(name), name, static_cast<int>(AnimatorParameterType::Bool), "setBool");
        i >= 0)
        rt_->params[static_cast<std::size_t>(i)].b = value;
}
void Animator::setBool(int id, bool value) {
    if (int i = parameterFor(id, {}, static_cast<int>(AnimatorParameterType::Bool), "setBool"); i >= 0)
        rt_->params[static_cast<std::size_t>(i)].b = value;
}
// The trigger stays set until a transition that tests it is taken or resetTrigger clears it,
// however many steps that needs.
void Animator::setTrigger(std::string_view name) {
    if (int i = parameterFor(stringToHash(name), name, static_cast<int>(AnimatorParameterType::Trigger),
                             "setTrigger");
        i >= 0)
        rt_->params[static_cast<std::size_t>(i)].b = true;
}
void Animator::setTrigger(int id) {
    if (int i = parameterFor(id, {}, static_cast<int>(AnimatorParameterType::Trigger), "setTrigger"); i >= 0)
        rt_->params[static_cast<std::size_t>(i)].b = true;
}
void Animator::resetTrigger(std::string_view name) {
    if (int i = parameterFor(stringToHash(name), name, static_cast<int>(AnimatorParameterType::Trigger),
                             "resetTrigger");
        i >= 0)
        rt_->params[static_cast<std::size_t>(i)].b = false;
}
void Animator::resetTrigger(int id) {
    if (int i = parameterFor(id, {}, static_cast<int>(AnimatorParameterType::Trigger), "resetTrigger");
        i >= 0)
        rt_->params[static_cast<std::size_t>(i)].b = false;
}
// Getters give 0 or false for an unknown name or a wrong type, after the warning from
// parameterFor.
float Animator::getFloat(std::string_view name) {
    const int i =
        parameterFor(stringToHash(name), name, static_cast<int>(AnimatorParameterType::Float), "getFloat");
    return i >= 0 ? rt_->params[static_cast<std::size_t>(i)].f : 0.0f;
}
float Animator::getFloat(int id) {
    const int i = parameterFor(id, {}, static_cast<int>(AnimatorParameterType::Float), "getFloat");
    return i >= 0 ? rt_->params[static_cast<std::size_t>(i)].f : 0.0f;
}
int Animator::getInteger(std::string_view name) {
    const int i =
        parameterFor(stringToHash(name), name, static_cast<int>(AnimatorParameterType::Int), "getInteger");
    return i >= 0 ? rt_->params[static_cast<std::size_t>(i)].i : 0;
}
int Animator::getInteger(int id) {
    const int i = parameterFor(id, {}, static_cast<int>(AnimatorParameterType::Int), "getInteger");
    return i >= 0 ? rt_->params[static_cast<std::size_t>(i)].i : 0;
}
bool Animator::getBool(std::string_view name) {
    // Triggers read as bools too: a test of whether one is still waiting to be consumed.
    const int i = parameterFor(stringToHash(name), name, -1, "getBool");
    return i >= 0 && rt_->params[static_cast<std::size_t>(i)].b;
}
bool Animator::getBool(int id) {
    const int i = parameterFor(id, {}, -1, "getBool");
    return i >= 0 && rt_->params[static_cast<std::size_t>(i)].b;
}
// Asks without warning, unlike the getters.
bool Animator::hasParameter(int id) {
    Runtime& rt = *runtime();
    return rt.bound && rt.bound->findParameter(id) >= 0;
}

// ---- States -------------------------------------------------------------------------------------

void Animator::play(std::string_view state, int layer, float normalizedTime) {
    // A fade of 0 makes this a cut. A time that is not finite asks for the state without
    // restarting it if it already plays.
    playResolved(stringToHash(state), state, layer, normalizedTime, 0, false);
}
void Animator::play(int stateHash, int layer, float normalizedTime) {
    playResolved(stateHash, {}, layer, normalizedTime, 0, false);
}
void Animator::crossFadeInFixedTime(std::string_view state, float seconds, int layer,
                                    float normalizedTimeOffset) {
    // With `seconds` at zero or below, playResolved makes an immediate switch instead.
    playResolved(stringToHash(state), state, layer, normalizedTimeOffset, seconds, true);
}

// Common end of play and crossFadeInFixedTime. A negative layer means every layer that has the
// state; a named layer must exist and contain it, or a warning is given and nothing changes.
void Animator::playResolved(int hash, std::string_view name, int layer, float normalizedTime, float fade,
                            bool fixedFade) {
    Runtime& rt = *runtime();
    auto label = [&] { return name.empty() ? "#" + std::to_string(hash) : std::string(name); };
    if (!rt.bound) {
        warnOnce(warnKey(kWarnController, 0), "has no controller; ignored", "play");
        return;
    }
    const AnimatorController& c = *rt.bound;
    auto apply = [&](std::size_t l, int s) {
        LayerRun& run = rt.layers[l];
        const float len = stateLength(c.layers[l].states[static_cast<std::size_t>(s)]);
        // The current state plays on under the fade. A fade already under way loses its target to
        // the new one and starts again from zero. An offset of 0.25 into a 2 second state sets
        // nextTime to 0.5.
        if (fixedFade && fade > 0) {
            run.next = s;
            run.nextTime = (std::isfinite(normalizedTime) ? normalizedTime : 0.0f) * len;
            run.nextFresh = true;
            run.elapsed = 0;
            run.duration = fade;
            return;
        }
        if (!std::isfinite(normalizedTime)) {
            // Already playing, so its clock is left alone and only a fade away from it is dropped.
            if (run.current == s) {
                run.next = -1;
                return;
            }
            // Already fading in, so the fade ends at once and the state goes on from the time it
            // has reached, with no jump back to its start.
            if (run.next == s) {
                run.current = s;
                run.time = run.nextTime;
                run.fresh = run.nextFresh;
                run.next = -1;
                return;
            }
            normalizedTime = 0;
        }
        run.current = s;
        run.time = normalizedTime * len;
        run.fresh = true;
        run.next = -1;
    };
    if (layer >= 0) {
        if (static_cast<std::size_t>(layer) >= c.layers.size()) {
            warnOnce((warnKey(kWarnLayer, layer)), "has no layer", std::to_string(layer));
            return;
        }
        const int s = c.layers[static_cast<std::size_t>(layer)].findState(hash);
        if (s < 0) {
            warnOnce(warnKey(kWarnState, hash), "has no state", label());
            return;
        }
        apply(static_cast<std::size_t>(layer), s);
        return;
    }
    bool found = false;
    for (std::size_t l = 0; l < c.layers.size(); ++l)
        if (const int s = c.layers[l].findState(hash); s >= 0) {
            // `apply` may replace a time that is not finite by 0. Without putting it back, the
            // next layer holding this state would restart it instead of letting it run on.
            const float keep = normalizedTime;
            apply(l, s);
            normalizedTime = keep;
            found = true;
        }
    if (!found) warnOnce(warnKey(kWarnState, hash), "has no state", label());
}

bool Animator::hasState(int layer, int stateHash) {
    Runtime& rt = *runtime();
    if (!rt.bound || layer < 0 || static_cast<std::size_t>(layer) >= rt.bound->layers.size()) return false;
    return rt.bound->layers[static_cast<std::size_t>(layer)].findState(stateHash) >= 0;
}

namespace {
// State speed 2 with a speed parameter at 0.5 gives 1; a state without a speed parameter uses its
// own speed alone.
float stateSpeed(const AnimatorState& s, const std::vector<ParamValue>& params) {
    return s.speed * (s.speedParameter >= 0 ? params[static_cast<std::size_t>(s.speedParameter)].f : 1.0f);
}

AnimatorStateInfo infoOf(const AnimatorState& s, float time, const std::vector<ParamValue>& params) {
    AnimatorStateInfo info;
    info.fullPathHash = s.fullPathHash;
    info.shortNameHash = s.nameHash;
    const float len = stateLength(s);
    // Not wrapped, so 2.5 means halfway through the third pass of a looping clip.
    info.normalizedTime = time / len;
    info.speed = stateSpeed(s, params);
    // Playing time at the state's speed: a 2 second clip at speed 0.5 or -0.5 lasts 4 seconds. At
    // speed 0 the plain length is given, and the Animator's own speed is left out.
    info.length = info.speed != 0 ? len / std::fabs(info.speed) : len;
    info.loop = s.clip && s.clip->loop;
    return info;
}
} // namespace

AnimatorStateInfo Animator::currentStateInfo(int layer) {
    Runtime& rt = *runtime();
    if (!rt.bound || layer < 0 || static_cast<std::size_t>(layer) >= rt.layers.size()) {
        if (rt.bound)
            warnOnce((warnKey(kWarnLayer, layer)), "has no layer", std::to_string(layer));
        else
            warnOnce(warnKey(kWarnController, 0), "has no controller; ignored", "currentStateInfo");
        return {};
    }
    const LayerRun& run = rt.layers[static_cast<std::size_t>(layer)];
    return infoOf(
        rt.bound->layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(run.current)],
        run.time, rt.params);
}

AnimatorStateInfo Animator::nextStateInfo(int layer) {
    Runtime& rt = *runtime();
    if (!rt.bound || layer < 0 || static_cast<std::size_t>(layer) >= rt.layers.size()) return {};
    const LayerRun& run = rt.layers[static_cast<std::size_t>(layer)];
    // Outside a transition the answer is a default info, with no warning, as this is a normal
    // condition.
    if (run.next < 0) return {};
    return infoOf(
        rt.bound->layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(run.next)],
        run.nextTime, rt.params);
}

bool Animator::isInTransition(int layer) {
    Runtime& rt = *runtime();
    if (!rt.bound || layer < 0 || static_cast<std::size_t>(layer) >= rt.layers.size()) return false;
    return rt.layers[static_cast<std::size_t>(layer)].next >= 0;
}

int Animator::layerCount() {
    Runtime& rt = *runtime();
    // No controller means no layers, so this gives 0.
    return static_cast<int>(rt.layers.size());
}

int Animator::layerIndex(std::string_view name) {
    Runtime& rt = *runtime();
    return rt.bound ? rt.bound->findLayer(name) : -1;
}

float Animator::layerWeight(int layer) {
    Runtime& rt = *runtime();
    if (layer < 0 || static_cast<std::size_t>(layer) >= rt.layers.size()) return 0;
    return rt.layers[static_cast<std::size_t>(layer)].weight;
}

void Animator::setLayerWeight(int layer, float weight) {
    Runtime& rt = *runtime();
    if (layer < 0 || static_cast<std::size_t>(layer) >= rt.layers.size()) {
        warnOnce((warnKey(kWarnLayer, layer)), "has no layer", std::to_string(layer));
        return;
    }
    // The base layer is sampled straight into the result without a weight, so changing its weight
    // is ignored.
    if (layer == 0) return;
    rt.layers[static_cast<std::size_t>(layer)].weight = std::clamp(weight, 0.0f, 1.0f);
}

// ---- Stepping -----------------------------------------------------------------------------------

namespace {
// Conditions are joined by "and", so a transition with none of them holds at once and depends on
// its exit time, if it has one.
bool conditionsHold(const AnimatorTransition& t, const AnimatorController& c,
                    const std::vector<ParamValue>& params) {
    for (const AnimatorCondition& cond : t.conditions) {
        const ParamValue& p = params[static_cast<std::size_t>(cond.parameter)];
        const bool isInt =
            c.parameters[static_cast<std::size_t>(cond.parameter)].type == AnimatorParameterType::Int;
        // Integers are compared as floats for Greater and Less, while the equality modes below
        // round the threshold: 2.6 matches the integer 3.
        const float v = isInt ? static_cast<float>(p.i) : p.f;
        bool ok = false;
        switch (cond.mode) {
        case AnimatorConditionMode::If:
            ok = p.b;
            break;
        case AnimatorConditionMode::IfNot:
            ok = !p.b;
            break;
        case AnimatorConditionMode::Greater:
            ok = v > cond.threshold;
            break;
        case AnimatorConditionMode::Less:
            ok = v < cond.threshold;
            break;
        case AnimatorConditionMode::Equals:
            ok = p.i == static_cast<int>(std::lround(cond.threshold));
            break;
        case AnimatorConditionMode::NotEqual:
            ok = p.i != static_cast<int>(std::lround(cond.threshold));
            break;
        }
        if (!ok) return false;
    }
    return true;
}
} // namespace

void Animator::advance(float dt) {
    advance(dt, nullptr);
}

// The pose is written before events go out, so what they call sees the object in its new position.
// With nothing bound to animate, sampling is skipped, but clocks, transitions and events still
// run.
void Animator::advance(float dt, ClipSampleCache* cache) {
    Runtime& rt = *runtime();
    if (!rt.bound) return;
    rt.events.clear();
    stepLayers(rt, dt);
    if (rt.pose.targetCount() > 0) samplePose(rt, cache);
    if (!rt.events.empty()) dispatchEvents(rt, cache);
}

// Moves every layer's clock, collects the clip events it passes (on heard layers) and starts or
// completes transitions.
void Animator::stepLayers(Runtime& rt, float dt) {
    const AnimatorController& c = *rt.bound;
    for (std::size_t l = 0; l < c.layers.size(); ++l) {
        const AnimatorLayer& layer = c.layers[l];
        LayerRun& run = rt.layers[l];
        // A layer of weight zero keeps its clocks and transitions going and stays in step, but its
        // clips raise no events.
        const bool heard = l == 0 || run.weight > 0;
        const AnimatorState& cur = layer.states[static_cast<std::size_t>(run.current)];
        const float len = stateLength(cur);
        // The start of the step and the fresh flag are kept before the clock moves, because both
        // the events and the exit times below are judged on the stretch from prev to run.time.
        const float prev = run.time;
        const bool fresh = run.fresh;
        run.time += dt * speed * stateSpeed(cur, rt.params);
        run.fresh = false;
        if (heard && cur.clip) collectClipEvents(*cur.clip, prev, run.time, fresh, rt.events);

        // In a fade both states advance and both may raise events. No transition is looked for
        // until it ends, not even in the step that completes it.
        if (run.next >= 0) {
            const AnimatorState& nx = layer.states[static_cast<std::size_t>(run.next)];
            const float nprev = run.nextTime;
            run.nextTime += dt * speed * stateSpeed(nx, rt.params);
            if (heard && nx.clip) collectClipEvents(*nx.clip, nprev, run.nextTime, run.nextFresh, rt.events);
            run.nextFresh = false;
            run.elapsed += dt;
            // The target becomes the current state with the time it has reached, so its clip runs
            // on without a jump. A 0.25 second fade at steps of 0.1 ends on the third, with
            // elapsed at 0.3.
            if (run.elapsed >= run.duration) {
                run.current = run.next;
                run.time = run.nextTime;
                run.next = -1;
            }
            continue;
        }

        // Transitions: those from "Any State" first, then the current state's, each in file order.
        const float prevN = prev / len;
        const float nowN = run.time / len;
        const AnimatorTransition* taken = nullptr;
        for (int ti : layer.anyStateTransitions) {
            const AnimatorTransition& t = layer.transitions[static_cast<std::size_t>(ti)];
            // Without this a condition that stays true would restart the same state step after
            // step.
            if (t.to == run.current && !t.canTransitionToSelf) continue;
            if (conditionsHold(t, c, rt.params)) {
                taken = &t;
                break;
            }
        }
        if (!taken)
            for (int ti : cur.transitions) {
                const AnimatorTransition& t = layer.transitions[static_cast<std::size_t>(ti)];
                // Exit time and conditions must hold in the same step. If the conditions fail
                // then, an exit time below 1 gets another chance on the next pass, while one from
                // 1 up has gone by for this run of the state.
                if (t.hasExitTime && !exitTimeReached(prevN, nowN, t.exitTime, fresh)) continue;
                if (conditionsHold(t, c, rt.params)) {
                    taken = &t;
                    break;
                }
            }
        if (!taken) continue;
        // Only the transition taken uses up its triggers. Parameters are shared and layers step in
        // order, so a later layer already sees the trigger cleared in this same step.
        for (const AnimatorCondition& cond : taken->conditions)
            if (c.parameters[static_cast<std::size_t>(cond.parameter)].type == AnimatorParameterType::Trigger)
                rt.params[static_cast<std::size_t>(cond.parameter)].b = false;
        // Offsets are fractions of the target state: 0.5 into a 2 second state starts it at 1
        // second.
        const float toLen = stateLength(layer.states[static_cast<std::size_t>(taken->to)]);
        if (taken->duration <= 0) {
            run.current = taken->to;
            run.time = taken->offset * toLen;
            run.fresh = true;
        } else {
            // The current state stays in place until the fade is over; both clocks advance from
            // the next step on.
            run.next = taken->to;
            run.nextTime = taken->offset * toLen;
            run.nextFresh = true;
            run.elapsed = 0;
            run.duration = taken->duration;
        }
    }
}

// Samples each heard layer (blending a transition's two states), lays the layers over the base one
// on the channels they animate, and writes the pose to the bound objects.
void Animator::samplePose(Runtime& rt, ClipSampleCache* cache) {
    const AnimatorController& c = *rt.bound;
    auto sampleState = [&](std::size_t l, int s, float time, PoseBinding::Buffer& into) {
        // A state without a clip writes nothing, which leaves the rest pose already in the buffer.
        const int ci = rt.stateClip[l][static_cast<std::size_t>(s)];
        if (ci < 0) return;
        const AnimationClip& clip = *c.layers[l].states[static_cast<std::size_t>(s)].clip;
        rt.pose.sample(ci, clip.localTime(time), into, cache);
    };
    for (std::size_t l = 0; l < c.layers.size(); ++l) {
        const LayerRun& run = rt.layers[l];
        // Skipping a silent layer changes nothing in the result and saves its sampling.
        if (l > 0 && run.weight <= 0) continue;
        // The base layer's pose is the result as it stands, so it is sampled there directly.
        PoseBinding::Buffer& pose = l == 0 ? rt.result : rt.a;
        // The buffers are reused between layers and steps, so without this fill a state with no
        // clip would show an older pose.
        rt.pose.fillRest(pose);
        sampleState(l, run.current, run.time, pose);
        if (run.next >= 0) {
            rt.pose.fillRest(rt.b);
            sampleState(l, run.next, run.nextTime, rt.b);
            // The share of the next state is the part of the fade that has passed: 0.1 of 0.4
            // seconds gives 0.25. In the step a fade starts, elapsed is 0.
            PoseBinding::blend(pose, rt.b, run.duration > 0 ? run.elapsed / run.duration : 1.0f);
        }
        // Each layer goes over the sum of those before it, so their order matters. The mask limits
        // it to channels its states animate; otherwise its rest pose would pull the others along.
        if (l > 0) PoseBinding::blend(rt.result, rt.a, run.weight, &rt.layerChannels[l]);
    }
    rt.pose.apply(rt.result);
}

// Hands the step's clip events to the object's components, after the pose is in place.
void Animator::dispatchEvents(Runtime& rt, ClipSampleCache* cache) {
    // What the events call may edit a clip, which the values kept so far would no longer match.
    if (cache) cache->clear();
    // The callback handles events no component accepts, with one warning per function name.
    dispatchClipEvents(*this, rt.events, [this](const PendingClipEvent& p) {
        warnOnce((warnKey(kWarnEvent, stringToHash(p.event->function))),
                 "no component takes the animation event", p.event->function);
    });
}

void Animator::onEnable() {
    // In an engine without the animation system nothing is registered, and the Animator moves only
    // when advance is called on it.
    if (auto* system = engine().subsystem<AnimationSystem>()) system->add(*this);
}

void Animator::onDisable() {
    if (auto* system = engine().subsystem<AnimationSystem>()) system->remove(*this);
}

} // namespace platform
