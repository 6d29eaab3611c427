/*
 * Plays named clips on an object: a play call picks a clip and resets the clock, and each advance
 * moves the clock, collects events, samples the pose, writes it to the bound objects and finally
 * dispatches the events. Everything that changes during play sits in a `Runtime`, created on first
 * use and rebound by `runtime()` when the clip assets in the list differ from those bound. The
 * player registers with the `AnimationSystem` while enabled and hands its `Runtime` back on
 * destruction, so that a later player can reuse the allocated lists.
 */
#include "platform/animation/Animation.hpp"

#include "platform/animation/AnimationSystem.hpp"
#include "platform/animation/ClipEvents.hpp"
#include "platform/animation/PoseBinding.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"

#include <algorithm>
#include <filesystem>

namespace platform {

void FieldTraits<NamedClip>::read(const Json& j, NamedClip& v, LoadContext& ctx) {
    std::string path;
    if (j.is_string()) {
        path = j.get<std::string>();
        v.name = std::filesystem::path(path).stem().string();
    } else if (j.is_object() && j.contains("clip") && j["clip"].is_string()) {
        path = j["clip"].get<std::string>();
        // A bad name returns before `v` is touched. An unknown key further down is only reported,
        // and the entry is still loaded.
        if (j.contains("name") && !j["name"].is_string()) {
            ctx.error("a clip's \"name\" must be a string");
            return;
        }
        v.name =
            j.contains("name") ? j["name"].get<std::string>() : std::filesystem::path(path).stem().string();
        for (auto it = j.begin(); it != j.end(); ++it)
            if (it.key() != "name" && it.key() != "clip")
                ctx.error("unknown key \"" + it.key() + "\" of a clip entry");
    } else {
        ctx.error("expected a clip path or {\"name\": ..., \"clip\": path}");
        return;
    }
    // The cast gives null both for a missing asset and for one of another type; only the second is
    // reported here. The entry keeps its name with a null clip, which `crossFade` later refuses to
    // play.
    Asset* a = ctx.loadAsset(path, typeid(AnimationClip));
    auto* clip = dynamic_cast<AnimationClip*>(a);
    if (a && !clip) ctx.error("asset \"" + path + "\" is not an animation clip");
    v.clip = clip;
}

Json FieldTraits<NamedClip>::write(const NamedClip& v, WriteContext& ctx) {
    return {{"name", v.name}, {"clip", ctx.assetRef(v.clip.get())}};
}

ClipList::ClipList(std::vector<NamedClip> clips)
    : list_(clips.empty() ? nullptr : std::make_shared<std::vector<NamedClip>>(std::move(clips))) {}

// Copy on write: a list held by this player alone is changed in place, a shared one is cloned
// first. Do not hold the returned reference across a copy of the `ClipList`, since the copy would
// share the list and see later edits made through the reference.
std::vector<NamedClip>& ClipList::edit() {
    if (!list_)
        list_ = std::make_shared<std::vector<NamedClip>>();
    else if (list_.use_count() > 1)
        list_ = std::make_shared<std::vector<NamedClip>>(*list_);
    return *list_;
}

void FieldTraits<ClipList>::read(const Json& j, ClipList& v, LoadContext& ctx) {
    std::vector<NamedClip> list;
    FieldTraits<std::vector<NamedClip>>::read(j, list, ctx);
    if (j.is_array()) v = ClipList(std::move(list)); // what is not a list keeps what was there
}

Json FieldTraits<ClipList>::write(const ClipList& v, WriteContext& ctx) {
    Json a = Json::array();
    for (const NamedClip& c : v)
        a.push_back(FieldTraits<NamedClip>::write(c, ctx));
    return a;
}

// Working state of one player. `boundClips` and `clipBinding` run parallel to the player's
// `clips`, and `current` and `fadeFrom` are indices into them, so these values are only meaningful
// for the list that was last bound.
struct Animation::Runtime {
    std::vector<const AnimationClip*> boundClips;
    bool bound = false;
    PoseBinding pose;
    std::vector<int> clipBinding;
    int current = -1;
    std::string currentName;
    float time = 0;
    // Set by a play call and cleared by the next advance, which passes it on when collecting
    // events as the mark of a first step.
    bool fresh = false;
    bool playing = false;
    int fadeFrom = -1; ///< clip fading out during a cross-fade, or -1
    float fadeTime = 0;
    float fadeElapsed = 0;
    float fadeDuration = 0;
    PoseBinding::Buffer a, b;
    std::vector<PendingClipEvent> events;
    std::vector<std::string> warned;

    /// Back to the state of a new player, keeping the room of every list.
    void clear() {
        boundClips.clear();
        bound = false;
        pose.reset();
        clipBinding.clear();
        current = -1;
        currentName.clear();
        time = 0;
        fresh = false;
        playing = false;
        fadeFrom = -1;
        fadeTime = fadeElapsed = fadeDuration = 0;
        events.clear();
        warned.clear();
    }
};

// Defined here, where `Runtime` is a complete type, because the `unique_ptr` member needs that to
// delete it.
Animation::Animation() = default;
Animation::~Animation() = default;

void AnimationSystem::RuntimeDeleter::operator()(Animation::Runtime* runtime) const {
    delete runtime;
}

std::unique_ptr<Animation::Runtime> AnimationSystem::takeRuntime() {
    if (spareRuntimes_.empty()) return std::make_unique<Animation::Runtime>();
    // The spare list uses its own deleter type, so the pointer is released from it and wrapped
    // again; the emptied slot is then dropped.
    std::unique_ptr<Animation::Runtime> runtime(spareRuntimes_.back().release());
    spareRuntimes_.pop_back();
    return runtime;
}

void AnimationSystem::reserveRuntimes(const Animation& like, std::size_t count) {
    count = std::min(count, kMostKeptRuntimes);
    if (spareRuntimes_.size() >= count) return;
    std::vector<const AnimationClip*> clips;
    std::size_t tracks = 0;
    for (const NamedClip& c : like.clips) {
        clips.push_back(c.clip.get());
        // Clips with 10 and 15 tracks give each sample buffer room for 25. An entry without an
        // asset adds none but still takes its place in the parallel lists.
        tracks += c.clip ? c.clip->tracks.size() : 0;
    }
    while (spareRuntimes_.size() < count) {
        auto runtime = std::make_unique<Animation::Runtime>();
        runtime->boundClips.reserve(clips.size());
        runtime->clipBinding.reserve(clips.size());
        runtime->pose.reserve(clips);
        PoseBinding::reserve(runtime->a, tracks);
        PoseBinding::reserve(runtime->b, tracks);
        runtime->events.reserve(4);
        spareRuntimes_.emplace_back(runtime.release());
    }
}

void AnimationSystem::keepRuntime(std::unique_ptr<Animation::Runtime> runtime) {
    // When the store is full, the runtime is freed as the parameter goes out of scope.
    if (!runtime || spareRuntimes_.size() >= kMostKeptRuntimes) return;
    runtime->clear();
    spareRuntimes_.emplace_back(runtime.release());
}

void Animation::reflect(TypeBuilder<Animation>& t) {
    t.field("clips", &Animation::clips)
        .field("clip", &Animation::clip)
        .field("playAutomatically", &Animation::playAutomatically)
        .field("speed", &Animation::speed)
        .op("play", &Animation::playNamed)
        .op("stop", &Animation::stopAll);
}

Animation::Runtime& Animation::runtime() {
    if (!rt_) {
        AnimationSystem* system = engine().subsystem<AnimationSystem>();
        rt_ = system ? system->takeRuntime() : std::make_unique<Runtime>();
    }
    Runtime& rt = *rt_;
    // Only the asset pointers and their order are compared, so renaming an entry does not cause a
    // new binding.
    bool same = rt.bound && rt.boundClips.size() == clips.size();
    for (std::size_t i = 0; same && i < clips.size(); ++i)
        same = rt.boundClips[i] == clips[i].clip.get();
    if (same) return rt;
    // The clip list changed (or this is the first use): bind again, keeping what plays if it still exists.
    rt.bound = true;
    rt.boundClips.clear();
    rt.clipBinding.clear();
    rt.pose.reset();
    for (const NamedClip& c : clips) {
        rt.boundClips.push_back(c.clip.get());
        if (!c.clip) {
            // The placeholder keeps `clipBinding` in step with `clips`.
            rt.clipBinding.push_back(-1);
            continue;
        }
        rt.clipBinding.push_back(rt.pose.bindClip(gameObject(), *c.clip, [&](std::string_view path) {
            if (firstWarning("path:" + std::string(path)))
                log::warning("Animation on \"" + gameObject().path() + "\": clip \"" + c.name +
                             "\" animates a missing object \"" + std::string(path) + "\"");
        }));
    }
    rt.pose.resize(rt.a);
    rt.pose.resize(rt.b);
    rt.events.reserve(4);
    // Old indices may now mean other clips, so a fade is dropped and the current clip is looked up
    // by name. If "idle" at 0 is removed while "run" plays at 1, "run" is found at 0 and carries
    // on from the same time.
    rt.fadeFrom = -1;
    rt.current = rt.currentName.empty() ? -1 : findClip(rt.currentName);
    if (rt.current < 0) rt.playing = false;
    return rt;
}

// Reads `rt_` unchecked, so `runtime()` must have been called before. Key prefixes such as "path:"
// and "clip:" keep different kinds of problem with the same name apart.
bool Animation::firstWarning(std::string key) {
    std::vector<std::string>& warned = rt_->warned;
    if (std::find(warned.begin(), warned.end(), key) != warned.end()) return false;
    warned.push_back(std::move(key));
    return true;
}

// With duplicate names the first entry wins.
int Animation::findClip(std::string_view name) const {
    for (std::size_t i = 0; i < clips.size(); ++i)
        if (clips[i].name == name) return static_cast<int>(i);
    return -1;
}

const AnimationClip* Animation::getClip(std::string_view name) const {
    const int i = findClip(name);
    return i >= 0 ? clips[static_cast<std::size_t>(i)].clip.get() : nullptr;
}

bool Animation::play() {
    if (clips.empty()) return false;
    return clip.empty() ? play(std::string_view(clips.front().name)) : play(std::string_view(clip));
}

bool Animation::play(std::string_view name) {
    return crossFade(name, 0);
}

bool Animation::crossFade(std::string_view name, float seconds) {
    Runtime& rt = runtime();
    const int i = findClip(name);
    if (i < 0 || !clips[static_cast<std::size_t>(i)].clip) {
        if (firstWarning("clip:" + std::string(name)))
            log::warning("Animation on \"" + gameObject().path() +
                         "\": " + (i < 0 ? "has no clip" : "has no asset for the clip") + " \"" +
                         std::string(name) + "\"");
        return false;
    }
    // Needs `playing` as well: a clip that has run to its end is still `current`, and playing it
    // again must restart it.
    if (rt.playing && rt.current == i) return true;
    // A fade needs something playing to fade from; otherwise this is a hard cut. Called during a
    // fade from A to B, a fade to C starts from B alone and A drops out.
    if (seconds > 0 && rt.playing && rt.current >= 0) {
        rt.fadeFrom = rt.current;
        rt.fadeTime = rt.time;
        rt.fadeElapsed = 0;
        rt.fadeDuration = seconds;
    } else {
        rt.fadeFrom = -1;
    }
    rt.current = i;
    rt.currentName = clips[static_cast<std::size_t>(i)].name;
    rt.time = 0;
    rt.fresh = true;
    rt.playing = true;
    return true;
}

bool Animation::isPlaying() const {
    return rt_ && rt_->playing;
}

bool Animation::isPlaying(std::string_view name) const {
    return rt_ && rt_->playing && rt_->current >= 0 && rt_->current == findClip(name);
}

// The pose stays as last written, since nothing here touches the bound objects.
void Animation::stop() {
    if (!rt_) return;
    rt_->playing = false;
    rt_->fadeFrom = -1;
    rt_->time = 0;
}

void Animation::stop(std::string_view name) {
    if (!rt_) return;
    const int i = findClip(name);
    if (i < 0) return;
    if (rt_->current == i) stop();
    // Stopping the clip that is fading out only ends the fade; the current clip then plays at full
    // weight.
    if (rt_->fadeFrom == i) rt_->fadeFrom = -1;
}

std::string_view Animation::playingClip() const {
    // The range check matters because `clips` may have been shortened since the last binding.
    if (!rt_ || !rt_->playing || rt_->current < 0 || static_cast<std::size_t>(rt_->current) >= clips.size())
        return {};
    return clips[static_cast<std::size_t>(rt_->current)].name;
}

// Not wrapped for looping clips: at speed 1, a 2 s loop reads 5 after 5 s.
float Animation::time() const {
    return rt_ ? rt_->time : 0.0f;
}

void Animation::advance(float dt) {
    advance(dt, nullptr);
}

void Animation::advance(float dt, ClipSampleCache* cache) {
    if (!rt_ || !rt_->playing) return;
    Runtime& rt = runtime();
    // Checked again because rebinding stops a player whose current clip has left the list.
    if (!rt.playing || rt.current < 0) return;
    const AnimationClip* c = rt.boundClips[static_cast<std::size_t>(rt.current)];
    rt.events.clear();

    const float prev = rt.time;
    rt.time += dt * speed;
    bool ended = false;
    if (!c->loop) {
        // At length 1, a step of 0.1 from 0.95 gives 1.05, which is clamped to 1 so that the last
        // pose is sampled exactly at the end.
        if (rt.time >= c->length && speed >= 0) {
            rt.time = c->length;
            ended = true;
        } else if (rt.time <= 0 && speed < 0) {
            rt.time = 0;
            ended = true;
        }
    }
    collectClipEvents(*c, prev, rt.time, rt.fresh, rt.events);
    rt.fresh = false;

    if (rt.pose.targetCount() > 0) {
        const int binding = rt.clipBinding[static_cast<std::size_t>(rt.current)];
        // Without a fade only the playing clip's channels are written, so the rest need no reading.
        if (rt.fadeFrom >= 0) rt.pose.fillCurrent(rt.a);
        rt.pose.sample(binding, c->localTime(rt.time), rt.a, cache);
        if (rt.fadeFrom >= 0) {
            const AnimationClip* from = rt.boundClips[static_cast<std::size_t>(rt.fadeFrom)];
            // The outgoing clip keeps moving at `speed`, but the fade itself is timed by plain
            // `dt`: at speed 2 a 0.3 s fade still lasts 0.3 s. Only the current clip's events were
            // collected above.
            rt.fadeTime += dt * speed;
            rt.fadeElapsed += dt;
            rt.pose.fillCurrent(rt.b);
            rt.pose.sample(rt.clipBinding[static_cast<std::size_t>(rt.fadeFrom)],
                           from->localTime(rt.fadeTime), rt.b, cache);
            // The weight grows from the old pose in `b` to the new one in `a`: 0.1 s into a 0.3 s
            // fade it is one third. The result is left in `b`.
            PoseBinding::blend(rt.b, rt.a, rt.fadeDuration > 0 ? rt.fadeElapsed / rt.fadeDuration : 1.0f);
            rt.pose.apply(rt.b);
            if (rt.fadeElapsed >= rt.fadeDuration) rt.fadeFrom = -1;
        } else {
            rt.pose.applySampled(binding, rt.a);
        }
    } else {
        rt.fadeFrom = -1;
    }
    // Must come before the events are dispatched, or a handler that starts another clip would have
    // its new playback switched off again.
    if (ended) rt.playing = false;

    if (!rt.events.empty()) {
        // What the events call may edit a clip, which the values kept so far would no longer match.
        if (cache) cache->clear();
        dispatchClipEvents(*this, rt.events, [this](const PendingClipEvent& p) {
            if (firstWarning("event:" + p.event->function))
                log::warning("Animation on \"" + gameObject().path() +
                             "\": no component takes the animation event \"" + p.event->function + "\"");
        });
    }
}

// Walks the `Runtime` in steps of 64 bytes, a common cache line size. Prefetching is only a hint,
// so the null `begin()` of an empty list does no harm.
void Animation::prefetchState() const {
    __builtin_prefetch(clips.begin());
    if (const Runtime* rt = rt_.get())
        for (std::size_t at = 0; at < sizeof(Runtime); at += 64)
            __builtin_prefetch(reinterpret_cast<const char*>(rt) + at);
}

void Animation::prefetchPose() const {
    const Runtime* rt = rt_.get();
    if (!rt) return;
    __builtin_prefetch(rt->boundClips.data());
    __builtin_prefetch(rt->clipBinding.data());
    __builtin_prefetch(rt->a.position.data());
    __builtin_prefetch(rt->a.rotation.data());
    rt->pose.prefetch();
}

void Animation::start() {
    // A clip started earlier by other code is left to carry on.
    if (playAutomatically && !isPlaying() && !clips.empty()) play();
}

void Animation::onEnable() {
    if (auto* system = engine().subsystem<AnimationSystem>()) system->add(*this);
}

void Animation::onDisable() {
    if (auto* system = engine().subsystem<AnimationSystem>()) system->remove(*this);
}

void Animation::onDestroy() {
    // Moving `rt_` out leaves it null, which the query and stop methods treat as not playing.
    // Without a system the destructor frees it.
    if (rt_)
        if (auto* system = engine().subsystem<AnimationSystem>()) system->keepRuntime(std::move(rt_));
}

} // namespace platform
