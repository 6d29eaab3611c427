#pragma once
// Plays an AnimatorController on its object: one state machine per layer, driven by parameters,
// advanced on game time (or real time) after the frame's routines. The base layer's pose comes
// first; each further layer overrides the channels its clips animate, by the layer's weight. Every
// channel some state of the controller animates is written each frame; a state that does not
// animate it puts back the value the channel had when the animator first bound the controller.
//
// The controller is bound on first use (the first step or call), when the paths of its clips are
// resolved under the animated object and the rest values recorded; a replaced `controller` is
// picked up by itself; call rebind() after rebuilding the hierarchy in code.
//
// Switching the component off (or hiding its object) freezes the pose where it is; switching it on
// again resumes from the same states, times and parameters. Names of parameters, states or layers
// that do not exist log a warning once per animator and name, and the call does nothing (getters
// return 0 / false).

#include "platform/core/Component.hpp"
#include "platform/core/Reflection.hpp"

#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <string_view>

namespace platform {

class AnimatorController;
class AnimationSystem;
class ClipSampleCache;

enum class AnimatorUpdateMode { Normal, UnscaledTime };
std::span<const EnumEntry> enumEntries(AnimatorUpdateMode);

/// What a layer is playing.
struct AnimatorStateInfo {
    int fullPathHash = 0;  ///< hash of "Layer.State"
    int shortNameHash = 0; ///< hash of "State"
    /// Time in the state divided by its clip's length: keeps growing past 1 (1.5 is half-way
    /// through a looping clip's second pass, or held at the end of one that does not loop).
    float normalizedTime = 0;
    float length = 0; ///< seconds one pass takes at the state's speed (clip length / |speed|)
    float speed = 1;  ///< the state's speed times its multiplier parameter
    bool loop = false;
    /// True for "State" or "Layer.State" of this state.
    bool isName(std::string_view name) const;
};

class Animator : public Component {
public:
    AssetRef<AnimatorController> controller;
    float speed = 1;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;

    Animator();
    ~Animator() override;
    static void reflect(TypeBuilder<Animator>& t);

    /// The id of a parameter or state name; the same for every animator and run.
    static int stringToHash(std::string_view name);

    void setFloat(std::string_view name, float value);
    void setFloat(int id, float value);
    void setInteger(std::string_view name, int value);
    void setInteger(int id, int value);
    void setBool(std::string_view name, bool value);
    void setBool(int id, bool value);
    /// A trigger stays set until a transition that tests it is taken (or resetTrigger).
    void setTrigger(std::string_view name);
    void setTrigger(int id);
    void resetTrigger(std::string_view name);
    void resetTrigger(int id);
    float getFloat(std::string_view name);
    float getFloat(int id);
    int getInteger(std::string_view name);
    int getInteger(int id);
    bool getBool(std::string_view name);
    bool getBool(int id);
    bool hasParameter(int id);

    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();
    /// Switches to a state at once, ending any cross-fade. `state` is "Layer.State" or "State";
    /// layer -1 means every layer that has such a state. normalizedTime kKeepTime keeps the time of
    /// a state that is already playing and starts any other from 0.
    void play(std::string_view state, int layer = -1, float normalizedTime = kKeepTime);
    void play(int stateHash, int layer = -1, float normalizedTime = kKeepTime);
    /// Cross-fades to a state over `seconds`, as a transition would.
    void crossFadeInFixedTime(std::string_view state, float seconds, int layer = -1,
                              float normalizedTimeOffset = 0);
    bool hasState(int layer, int stateHash);

    AnimatorStateInfo currentStateInfo(int layer = 0);
    /// The state a cross-fade is heading to; all zero when the layer is not in transition.
    AnimatorStateInfo nextStateInfo(int layer = 0);
    float currentStateLength(int layer = 0) { return currentStateInfo(layer).length; }
    bool isInTransition(int layer = 0);

    int layerCount();
    /// Index of the layer called `name`, or -1.
    int layerIndex(std::string_view name);
    float layerWeight(int layer);
    /// The base layer always weighs 1.
    void setLayerWeight(int layer, float weight);

    /// Binds the controller again from its defaults. A changed `controller` is picked up by itself.
    void rebind();
    /// One step of the state machines and the pose; the animation system calls this every frame.
    void advance(float dt);

    void onEnable() override;
    void onDisable() override;

private:
    friend class AnimationSystem;
    struct Runtime;
    Runtime* runtime();
    /// advance, sharing sampled clip values with the other players of the walk through `cache`.
    void advance(float dt, ClipSampleCache* cache);
    // The three parts of advance, in order.
    void stepLayers(Runtime& rt, float dt);
    void samplePose(Runtime& rt, ClipSampleCache* cache);
    void dispatchEvents(Runtime& rt, ClipSampleCache* cache);
    bool warnOnce(std::uint64_t key, std::string_view what, std::string_view name);
    int parameterFor(int id, std::string_view name, int wantedType, std::string_view op);
    void playResolved(int stateHash, std::string_view name, int layer, float normalizedTime, float fade,
                      bool fixedFade);
    void setTriggerOp(std::string name) { setTrigger(std::string_view(name)); }
    void resetTriggerOp(std::string name) { resetTrigger(std::string_view(name)); }
    void playOp(std::string name) { play(std::string_view(name)); }

    std::unique_ptr<Runtime> rt_;
    int systemIndex_ = -1;
};

} // namespace platform
