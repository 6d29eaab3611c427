#pragma once
// The legacy clip player: a list of named clips, one of which plays at a time (two during a
// cross-fade). Looping clips play until told otherwise; a clip that does not loop stops at its end
// and holds its last pose. Events of the playing clip fire as they do under an Animator.
//
// Scene fields:
//   "clips": [{"name": "RunLegacy", "clip": "kit/animations/run.json"}, "kit/animations/idle.json"]
//            (a bare path is named after its file: "idle")
//   "clip": "RunLegacy"          default clip; empty means the first of the list
//   "playAutomatically": true    play the default clip when the scene starts
//   "speed": 1

#include "platform/animation/AnimationClip.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Reflection.hpp"

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class AnimationSystem;
class ClipSampleCache;

struct NamedClip {
    std::string name;
    AssetRef<AnimationClip> clip;
};

template <>
struct FieldTraits<NamedClip> : PlainFieldTraits<NamedClip> {
    static std::string typeName() { return "clip"; }
    static void read(const Json& j, NamedClip& v, LoadContext& ctx);
    static Json write(const NamedClip& v, WriteContext& ctx);
};

/// A player's clips. Copies of a player share one list until one of them changes it: a crowd copies
/// its members' players all through play, and none of those copies changes its clips.
class ClipList {
public:
    ClipList() = default;
    ClipList(std::initializer_list<NamedClip> clips) : ClipList(std::vector<NamedClip>(clips)) {}
    explicit ClipList(std::vector<NamedClip> clips);

    std::size_t size() const { return list_ ? list_->size() : 0; }
    bool empty() const { return size() == 0; }
    const NamedClip& operator[](std::size_t i) const { return (*list_)[i]; }
    const NamedClip& front() const { return list_->front(); }
    const NamedClip* begin() const { return list_ ? list_->data() : nullptr; }
    const NamedClip* end() const { return list_ ? list_->data() + list_->size() : nullptr; }

    void push_back(NamedClip clip) { edit().push_back(std::move(clip)); }
    void clear() { list_.reset(); }
    /// The list to change; one shared with copies is copied first, so they keep theirs.
    std::vector<NamedClip>& edit();

private:
    std::shared_ptr<std::vector<NamedClip>> list_;
};

template <>
struct FieldTraits<ClipList> {
    static std::string typeName() { return FieldTraits<std::vector<NamedClip>>::typeName(); }
    static void read(const Json& j, ClipList& v, LoadContext& ctx);
    static Json write(const ClipList& v, WriteContext& ctx);
    static void copy(const ClipList& s, ClipList& d, CloneContext&) { d = s; }
};

class Animation : public Component {
public:
    ClipList clips;
    std::string clip;
    bool playAutomatically = true;
    float speed = 1;

    Animation();
    ~Animation() override;
    static void reflect(TypeBuilder<Animation>& t);

    /// Plays the default clip; false when there is none.
    bool play();
    /// Plays the named clip from its start, unless it is already playing (then it carries on).
    /// Other clips stop. False, with a warning, for a name that is not in `clips`.
    bool play(std::string_view name);
    /// Fades from whatever plays to the named clip over `seconds`.
    bool crossFade(std::string_view name, float seconds = 0.3f);
    bool isPlaying() const;
    bool isPlaying(std::string_view name) const;
    void stop();
    void stop(std::string_view name);
    /// The clip of that name, or null.
    const AnimationClip* getClip(std::string_view name) const;
    /// Name of the clip playing now, or empty.
    std::string_view playingClip() const;
    /// Seconds into the playing clip.
    float time() const;

    void advance(float dt);

    void start() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    friend class AnimationSystem;
    struct Runtime;
    Runtime& runtime();
    /// advance, sharing sampled clip values with the other players of the walk through `cache`.
    void advance(float dt, ClipSampleCache* cache);
    // Ask for the memory an advance reads, a few players ahead in the walk: players, their working
    // state and their bindings lie scattered over the heap. First the state, then (once that has
    // arrived) what it points to.
    void prefetchState() const;
    void prefetchPose() const;
    int findClip(std::string_view name) const;
    /// True the first time a problem of this key is met, so each is logged once per player.
    bool firstWarning(std::string key);
    void playNamed(std::string name) { play(std::string_view(name)); }
    void stopAll() { stop(); }

    std::unique_ptr<Runtime> rt_;
    int systemIndex_ = -1;
};

} // namespace platform
