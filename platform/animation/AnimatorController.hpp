#pragma once
// A state machine shared by every Animator that uses it: parameters, layers, states playing clips,
// and transitions between them.
//
// File (JSON under assets/):
//   {
//     "parameters": [{"name": "move", "type": "float", "default": 0},   // float, int, bool, trigger
//                    {"name": "jump", "type": "bool"}],
//     "layers": [{
//       "name": "Base Layer", "weight": 1, "defaultState": "Idle",      // default: the first state
//       "states": [{"name": "Idle", "clip": "kit/animations/idle.json", "speed": 1,
//                   "speedParameter": "runSpeed"}],                      // optional float multiplier
//       "transitions": [{
//         "from": "Idle",                      // a state of this layer, or "Any State"
//         "to": "Run",
//         "conditions": [{"parameter": "move", "mode": "Greater", "threshold": 0.1}],
//         "hasExitTime": false, "exitTime": 0.9,   // normalised time of the source state
//         "duration": 0.25,                        // seconds of cross-fade; 0 switches at once
//         "offset": 0,                             // normalised start time in the target state
//         "canTransitionToSelf": false }]          // "Any State" only: may restart the current state
//     }]
//   }
// Condition modes: If / IfNot (bool, trigger), Greater / Less (float, int), Equals / NotEqual (int).
// A transition needs at least one condition or an exit time. Transitions from "Any State" are
// tried before those of the current state, each list in file order; the first that holds is taken
// and the triggers it tested are consumed. A state without a clip holds the rest pose and counts
// time as a one-second clip would.

#include "platform/core/Asset.hpp"

#include <string>
#include <vector>

namespace platform {

class AnimationClip;

enum class AnimatorParameterType { Float, Int, Bool, Trigger };
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

/// The word controller files use for a parameter type: "float", "int", "bool" or "trigger".
const char* parameterTypeName(AnimatorParameterType t);

struct AnimatorParameter {
    std::string name;
    int hash = 0;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0; ///< also the default of int (whole) and bool / trigger (0 or 1) parameters
};

struct AnimatorCondition {
    int parameter = 0; ///< index into AnimatorController::parameters
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
};

struct AnimatorTransition {
    static constexpr int kAnyState = -1;
    int from = kAnyState; ///< state index in the layer, or kAnyState
    int to = 0;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;
    float duration = 0;
    float offset = 0;
    bool canTransitionToSelf = false;
};

struct AnimatorState {
    std::string name;
    std::string fullName; ///< "Base Layer.Idle"
    int nameHash = 0;
    int fullPathHash = 0;
    const AnimationClip* clip = nullptr;
    float speed = 1;
    int speedParameter = -1;      ///< float parameter multiplying speed, or -1
    std::vector<int> transitions; ///< indices into the layer's transitions, in file order
};

struct AnimatorLayer {
    std::string name;
    int hash = 0;
    float weight = 1;
    int defaultState = 0;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::vector<int> anyStateTransitions; ///< indices into transitions, in file order

    /// Index of the state called `name` ("X" or "Layer.X"), or -1.
    int findState(int nameOrFullPathHash) const;
};

class AnimatorController : public Asset {
public:
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;

    /// Index of the parameter whose name hashes to `hash`, or -1.
    int findParameter(int hash) const;
    int findLayer(std::string_view name) const;

    static std::unique_ptr<AnimatorController>
    fromJson(AssetStore& store, const Json& doc, const std::string& path, std::vector<LoadError>& errors);
};

} // namespace platform
