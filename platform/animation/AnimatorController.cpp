/*
 * Builds an AnimatorController from a parsed JSON document and answers lookups on it by hash or
 * name. fromJson reads parameters first, then each layer's states, then its transitions, because
 * each stage turns names into indexes of lists the earlier ones filled. The read helpers share one
 * AnimationFileReader, which carries the error list, and most of them report a bad entry and move
 * on, so one load can list many mistakes. The controller is handed out only if the reader is still
 * ok at the end; otherwise the result is null.
 */
#include "platform/animation/AnimatorController.hpp"

#include "platform/animation/AnimationClip.hpp"
#include "platform/animation/AnimationFileReader.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/core/SceneLoader.hpp"

namespace platform {

namespace {

// Reserved word for the "from" of a transition. readStates refuses it as a state name, so in
// readTransitions it cannot be confused with a real state.
constexpr const char* kAnyState = "Any State";

// Read in both directions: readParameters goes from word to type, parameterTypeName from type to
// word. A type missing here could not be written in a file and would be named "?".
constexpr std::pair<const char*, AnimatorParameterType> kParameterTypes[] = {
    {"float", AnimatorParameterType::Float},
    {"int", AnimatorParameterType::Int},
    {"bool", AnimatorParameterType::Bool},
    {"trigger", AnimatorParameterType::Trigger}};

constexpr std::pair<const char*, AnimatorConditionMode> kConditionModes[] = {
    {"If", AnimatorConditionMode::If},           {"IfNot", AnimatorConditionMode::IfNot},
    {"Greater", AnimatorConditionMode::Greater}, {"Less", AnimatorConditionMode::Less},
    {"Equals", AnimatorConditionMode::Equals},   {"NotEqual", AnimatorConditionMode::NotEqual}};

// Tells whether a condition mode makes sense for a parameter type. Equals and NotEqual take ints
// only, so a float has to be tested with Greater or Less; If and IfNot cover both bools and
// triggers.
bool modeFits(AnimatorConditionMode m, AnimatorParameterType t) {
    switch (m) {
    case AnimatorConditionMode::If:
    case AnimatorConditionMode::IfNot:
        return t == AnimatorParameterType::Bool || t == AnimatorParameterType::Trigger;
    case AnimatorConditionMode::Greater:
    case AnimatorConditionMode::Less:
        return t == AnimatorParameterType::Float || t == AnimatorParameterType::Int;
    case AnimatorConditionMode::Equals:
    case AnimatorConditionMode::NotEqual:
        return t == AnimatorParameterType::Int;
    }
    return false;
}

// Appends the parameters in file order. That position is the index which conditions and
// speedParameter store, so reordering the list after loading would make them point at other
// parameters.
void readParameters(AnimationFileReader& r, const Json& list, AnimatorController& c) {
    if (!list.is_array()) {
        r.error("parameters", "expected a list of parameters");
        return;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& pj = list[i];
        const std::string at = "parameters[" + std::to_string(i) + "]";
        if (!pj.is_object()) {
            r.error(at, "a parameter is {\"name\": ..., \"type\": ...}");
            continue;
        }
        r.unknownKeys(pj, at, {"name", "type", "default"});
        AnimatorParameter p;
        std::string type;
        if (!r.string(pj, at, "name", p.name, true) || !r.string(pj, at, "type", type, true)) continue;
        if (!lookupName(type, kParameterTypes, p.type)) {
            r.error(at + ".type", "expected float, int, bool or trigger, not \"" + type + "\"");
            continue;
        }
        // Each type keeps its default in the one float field: true becomes 1, the int 3 becomes
        // 3.0. Without the key, the field keeps its initial value.
        if (pj.contains("default")) {
            const Json& d = pj["default"];
            const bool flag =
                p.type == AnimatorParameterType::Bool || p.type == AnimatorParameterType::Trigger;
            int whole = 0;
            float number = 0;
            // Stays empty unless a number conversion explains its failure, which picks the message
            // below. A bool with default 1, or an int with 2.5, reaches no conversion and gets the
            // general text.
            std::string why;
            if (flag && d.is_boolean())
                p.defaultFloat = d.get<bool>() ? 1.0f : 0.0f;
            else if (p.type == AnimatorParameterType::Int && d.is_number_integer() &&
                     jsonToInt(d, whole, why))
                p.defaultFloat = static_cast<float>(whole);
            else if (p.type == AnimatorParameterType::Float && jsonToFloat(d, number, why))
                p.defaultFloat = number;
            else if (!why.empty())
                r.error(at + ".default", why);
            else
                r.error(at + ".default", "a default of the parameter's own type is expected");
        }
        p.hash = Animator::stringToHash(p.name);
        // Compared by hash, not by text, since later lookups have only the hash to go by. The
        // check runs before the push, or the parameter would find itself.
        if (c.findParameter(p.hash) >= 0)
            r.error(at + ".name", "two parameters are called \"" + p.name + "\"");
        c.parameters.push_back(std::move(p));
    }
}

// Fills layer.states. layer.name must already be set, as it becomes part of each state's full
// name, and c.parameters must be complete for speedParameter to resolve.
void readStates(AnimationFileReader& r, AssetStore& store, const Json& list, const std::string& at,
                AnimatorController& c, AnimatorLayer& layer) {
    if (!list.is_array() || list.empty()) {
        r.error(at, "a layer needs a non-empty list of states");
        return;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& sj = list[i];
        const std::string sat = at + "[" + std::to_string(i) + "]";
        if (!sj.is_object()) {
            r.error(sat, "a state is {\"name\": ..., \"clip\": ...}");
            continue;
        }
        r.unknownKeys(sj, sat, {"name", "clip", "speed", "speedParameter"});
        AnimatorState s;
        if (!r.string(sj, sat, "name", s.name, true)) continue;
        // With dots banned in both layer and state names, a full name such as "Base.Run" has
        // exactly one dot and can never equal the short name of another state, so lookups may
        // accept either form.
        if (s.name.empty() || s.name == kAnyState || s.name.find('.') != std::string::npos) {
            r.error(sat + ".name", "a state name must be non-empty, without '.', and not \"Any State\"");
            continue;
        }
        std::string clipPath;
        // The clip is optional: a missing key or an empty path loads nothing and is no error.
        if (r.string(sj, sat, "clip", clipPath, false) && !clipPath.empty()) {
            // The store may report its own reason for a failure. Comparing the count afterwards
            // shows whether it did; if not, the cast to AnimationClip may be what failed, and a
            // reason is added so the error below does not stand without one.
            const std::size_t before = r.errors.size();
            s.clip =
                dynamic_cast<const AnimationClip*>(store.load(clipPath, typeid(AnimationClip), r.errors));
            if (!s.clip) {
                if (r.errors.size() == before)
                    r.errors.push_back({r.file, "", sat + ".clip", "not an animation clip"});
                r.error(sat + ".clip", "cannot load the clip \"" + clipPath + "\"");
            }
        }
        r.number(sj, sat, "speed", s.speed);
        std::string speedParam;
        if (r.string(sj, sat, "speedParameter", speedParam, false) && !speedParam.empty()) {
            s.speedParameter = c.findParameter(Animator::stringToHash(speedParam));
            // The test for -1 has to come first, because the index is used on the parameter list
            // right after it.
            if (s.speedParameter < 0 ||
                c.parameters[static_cast<std::size_t>(s.speedParameter)].type != AnimatorParameterType::Float)
                r.error(sat + ".speedParameter", "\"" + speedParam + "\" is not a float parameter");
        }
        s.fullName = layer.name + "." + s.name;
        s.nameHash = Animator::stringToHash(s.name);
        s.fullPathHash = Animator::stringToHash(s.fullName);
        // The new state is not in the list yet, so it is compared only with those before it, and
        // the error lands on the later of two namesakes.
        for (const AnimatorState& other : layer.states)
            if (other.name == s.name) r.error(sat + ".name", "two states are called \"" + s.name + "\"");
        layer.states.push_back(std::move(s));
    }
}

// Finds a state by "State" or "Layer.State" and returns its index in this layer, or -1. A full
// name with another layer's prefix is not found, which keeps transitions within their layer.
int stateIndex(const AnimatorLayer& layer, const std::string& name) {
    for (std::size_t i = 0; i < layer.states.size(); ++i)
        if (layer.states[i].name == name || layer.states[i].fullName == name) return static_cast<int>(i);
    return -1;
}

// Fills layer.transitions and files each one's index where it starts: in its source state's list
// or in the layer's any-state list. All states of the layer must be read already, so a transition
// can lead to one written further down.
void readTransitions(AnimationFileReader& r, const Json& list, const std::string& at,
                     const AnimatorController& c, AnimatorLayer& layer) {
    if (!list.is_array()) {
        r.error(at, "expected a list of transitions");
        return;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& tj = list[i];
        const std::string tat = at + "[" + std::to_string(i) + "]";
        if (!tj.is_object()) {
            r.error(tat, "a transition is {\"from\": ..., \"to\": ..., ...}");
            continue;
        }
        r.unknownKeys(tj, tat,
                      {"from", "to", "conditions", "hasExitTime", "exitTime", "duration", "offset",
                       "canTransitionToSelf"});
        AnimatorTransition t;
        std::string from, to;
        if (!r.string(tj, tat, "from", from, true) || !r.string(tj, tat, "to", to, true)) continue;
        if (from == kAnyState) {
            t.from = AnimatorTransition::kAnyState;
        } else {
            // An unknown name leaves -1 here and reading goes on, so that mistakes in the rest of
            // the same transition are reported too.
            t.from = stateIndex(layer, from);
            if (t.from < 0)
                r.error(tat + ".from", "no state \"" + from + "\" in layer \"" + layer.name + "\"");
        }
        t.to = stateIndex(layer, to);
        if (t.to < 0) r.error(tat + ".to", "no state \"" + to + "\" in layer \"" + layer.name + "\"");
        r.boolean(tj, tat, "hasExitTime", t.hasExitTime);
        r.number(tj, tat, "exitTime", t.exitTime);
        r.number(tj, tat, "duration", t.duration);
        r.number(tj, tat, "offset", t.offset);
        r.boolean(tj, tat, "canTransitionToSelf", t.canTransitionToSelf);
        if (t.exitTime < 0) r.error(tat + ".exitTime", "exit time must be 0 or more");
        if (t.duration < 0) r.error(tat + ".duration", "duration must be 0 or more");
        // Exit time belongs to one source state, and an any-state transition has none, so it must
        // rely on conditions alone.
        if (t.from == AnimatorTransition::kAnyState && t.hasExitTime)
            r.error(tat + ".hasExitTime", "a transition from \"Any State\" has no exit time");
        if (tj.contains("conditions")) {
            const Json& cl = tj["conditions"];
            if (!cl.is_array()) r.error(tat + ".conditions", "expected a list of conditions");
            // The array test is repeated in the loop because the error above does not leave the
            // function, and a JSON object in this place could also have a size above 0.
            for (std::size_t k = 0; cl.is_array() && k < cl.size(); ++k) {
                const Json& cj = cl[k];
                const std::string cat = tat + ".conditions[" + std::to_string(k) + "]";
                if (!cj.is_object()) {
                    r.error(cat, "a condition is {\"parameter\": ..., \"mode\": ..., \"threshold\": ...}");
                    continue;
                }
                r.unknownKeys(cj, cat, {"parameter", "mode", "threshold"});
                std::string param, mode;
                if (!r.string(cj, cat, "parameter", param, true) || !r.string(cj, cat, "mode", mode, true))
                    continue;
                AnimatorCondition cond;
                cond.parameter = c.findParameter(Animator::stringToHash(param));
                if (cond.parameter < 0) {
                    r.error(cat + ".parameter", "no parameter \"" + param + "\"");
                    continue;
                }
                if (!lookupName(mode, kConditionModes, cond.mode)) {
                    r.error(cat + ".mode",
                            "expected If, IfNot, Greater, Less, Equals or NotEqual, not \"" + mode + "\"");
                    continue;
                }
                // Must follow both lookups: it needs a valid parameter index and a mode that was
                // actually recognised.
                if (!modeFits(cond.mode, c.parameters[static_cast<std::size_t>(cond.parameter)].type)) {
                    r.error(cat + ".mode",
                            "mode " + mode + " does not apply to the parameter \"" + param + "\"");
                    continue;
                }
                // Read for every mode and optional, so an If condition may simply leave it out.
                r.number(cj, cat, "threshold", cond.threshold);
                t.conditions.push_back(cond);
            }
        }
        // Rejected conditions were not added, so a transition whose only condition names an
        // unknown parameter reports that error and this one as well.
        if (t.conditions.empty() && !t.hasExitTime)
            r.error(tat, "a transition needs a condition or an exit time, or it could never be taken");
        // A transition whose source was not found is dropped here, since there is no list to file
        // it under.
        if (t.from == AnimatorTransition::kAnyState || t.from >= 0) {
            // Taken before the push below, so it is the position this transition is about to get.
            // With two already stored it is 2. Both index lists depend on layer.transitions
            // keeping its order.
            const int index = static_cast<int>(layer.transitions.size());
            if (t.from == AnimatorTransition::kAnyState)
                layer.anyStateTransitions.push_back(index);
            else if (t.to >= 0)
                layer.states[static_cast<std::size_t>(t.from)].transitions.push_back(index);
            layer.transitions.push_back(std::move(t));
        }
    }
}

} // namespace

// Turns a type back into the word used in files; a value outside the table gives "?" rather than
// null, so the result can always be printed.
const char* parameterTypeName(AnimatorParameterType t) {
    for (const auto& [word, type] : kParameterTypes)
        if (type == t) return word;
    return "?";
}

// Accepts the hash of either the short or the full name, so callers need not know which one they
// hold. Returns the first match, or -1.
int AnimatorLayer::findState(int hash) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].nameHash == hash || states[i].fullPathHash == hash) return static_cast<int>(i);
    return -1;
}

// Linear search that returns an index into parameters, or -1, which callers must test before
// indexing. While loading it sees only the parameters read so far.
int AnimatorController::findParameter(int hash) const {
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].hash == hash) return static_cast<int>(i);
    return -1;
}

int AnimatorController::findLayer(std::string_view name) const {
    for (std::size_t i = 0; i < layers.size(); ++i)
        if (layers[i].name == name) return static_cast<int>(i);
    return -1;
}

// Returns null at once when the document is no object or has no usable layer list, as nothing
// further could be read. Other mistakes are gathered in errors and decide the result at the end.
std::unique_ptr<AnimatorController> AnimatorController::fromJson(AssetStore& store, const Json& doc,
                                                                 const std::string& path,
                                                                 std::vector<LoadError>& errors) {
    AnimationFileReader r{path, errors};
    if (!doc.is_object()) {
        r.error("", "an animator controller is a JSON object");
        return nullptr;
    }
    r.unknownKeys(doc, "", {"parameters", "layers"});
    auto c = std::make_unique<AnimatorController>();
    if (doc.contains("parameters")) readParameters(r, doc["parameters"], *c);
    if (!doc.contains("layers") || !doc["layers"].is_array() || doc["layers"].empty()) {
        r.error("layers", "a controller needs a non-empty list of layers");
        return nullptr;
    }
    const Json& layers = doc["layers"];
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const Json& lj = layers[i];
        const std::string at = "layers[" + std::to_string(i) + "]";
        if (!lj.is_object()) {
            r.error(at, "a layer is {\"name\": ..., \"states\": [...], ...}");
            continue;
        }
        r.unknownKeys(lj, at, {"name", "weight", "defaultState", "states", "transitions"});
        AnimatorLayer layer;
        if (!r.string(lj, at, "name", layer.name, true)) continue;
        if (layer.name.empty() || layer.name.find('.') != std::string::npos) {
            r.error(at + ".name", "a layer name must be non-empty and without '.'");
            continue;
        }
        // The current layer is pushed only at the end of the loop body, so this compares it with
        // earlier layers only.
        if (c->findLayer(layer.name) >= 0)
            r.error(at + ".name", "two layers are called \"" + layer.name + "\"");
        layer.hash = Animator::stringToHash(layer.name);
        r.number(lj, at, "weight", layer.weight);
        // The base layer has nothing beneath it to blend with, so a weight of 0.5 in the file is
        // still read and checked but replaced by 1.
        if (i == 0) layer.weight = 1;
        if (!lj.contains("states")) {
            r.error(at + ".states", "a layer needs a non-empty list of states");
            continue;
        }
        readStates(r, store, lj["states"], at + ".states", *c, layer);
        std::string def;
        if (r.string(lj, at, "defaultState", def, false) && !def.empty()) {
            // Either "Idle" or "Base.Idle" works here. When the key is absent or empty, the layer
            // keeps the default index it was created with.
            layer.defaultState = stateIndex(layer, def);
            if (layer.defaultState < 0) {
                r.error(at + ".defaultState", "no state \"" + def + "\" in this layer");
                // Replaces the -1 so the layer does not carry a negative index while the remaining
                // layers are read.
                layer.defaultState = 0;
            }
        }
        if (lj.contains("transitions")) readTransitions(r, lj["transitions"], at + ".transitions", *c, layer);
        c->layers.push_back(std::move(layer));
    }
    // Checked only after the last layer, so a mistake in the first does not hide those in the
    // others.
    if (!r.ok) return nullptr;
    return c;
}

} // namespace platform
