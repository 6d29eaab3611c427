/*
 * Chooses one virtual camera per call of `resolveCameras` and drives the main camera object with
 * its pose. Cameras join and leave through `add` and `remove`; the highest priority wins, and the
 * latest activation stamp settles ties. When the winner changes, `blendFor` supplies the curve and
 * the view moves from the old pose to the new one over several calls. The last pose reached is
 * kept between calls, so an interrupted blend continues from it.
 */
#include "platform/camera/CameraBrain.hpp"

#include "platform/camera/CameraBlendSettings.hpp"
#include "platform/camera/VirtualCamera.hpp"
#include "platform/core/Engine.hpp"
#include "platform/render/Camera.hpp"

namespace platform {

namespace {
bool matches(const std::string& pattern, std::string_view name) {
    return pattern.empty() || pattern == "*" || pattern == name;
}
} // namespace

// Adding a camera again does nothing and keeps its stamp, so it gains no advantage in ties.
void CameraBrain::add(VirtualCamera& camera) {
    if (camera.brainIndex_ >= 0) return;
    camera.brainIndex_ = static_cast<int>(cameras_.size());
    camera.activationStamp_ = ++stamp_;
    camera.seenPriority_ = camera.priority;
    cameras_.push_back(&camera);
}

// Fills the gap with the last camera instead of shifting the list: removing A from A, B, C leaves
// C, B. The order may change freely because `choose` goes by priority and stamp.
void CameraBrain::remove(VirtualCamera& camera) {
    const int i = camera.brainIndex_;
    if (i < 0) return;
    VirtualCamera* last = cameras_.back();
    cameras_[static_cast<std::size_t>(i)] = last;
    last->brainIndex_ = i;
    cameras_.pop_back();
    // Must come after the move above, which sets this same index again when the camera is itself
    // the last one.
    camera.brainIndex_ = -1;
}

// Goes in at the front, so a later call wins over earlier ones that match the same cameras.
void CameraBrain::setCustomBlend(std::string from, std::string to, const CameraBlendDefinition& blend) {
    customBlends_.insert(customBlends_.begin(), CameraPairBlend{std::move(from), std::move(to), blend});
}

CameraBrain::Pose CameraBrain::poseOf(const VirtualCamera& c) {
    const Transform& t = c.transform();
    return {t.position(), t.rotation(), c.fieldOfView};
}

VirtualCamera* CameraBrain::choose() {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* c : cameras_) {
        if (!best || c->priority > best->priority ||
            (c->priority == best->priority && c->activationStamp_ > best->activationStamp_))
            best = c;
    }
    return best;
}

// Searches from specific to general: the scene's pairs, the pairs set on the brain, the scene's
// default, then the brain's default. Without a `from` camera its name is empty, so only a wildcard
// or empty pattern matches it.
CameraBlendDefinition CameraBrain::blendFor(const VirtualCamera* from, const VirtualCamera& to) const {
    const std::string_view fromName = from ? std::string_view(from->gameObject().name()) : std::string_view();
    const std::string_view toName = to.gameObject().name();
    const CameraBlendSettings* settings = main_ ? main_->getComponent<CameraBlendSettings>() : nullptr;
    if (settings)
        if (const CameraBlendDefinition* b = settings->find(fromName, toName)) return *b;
    for (const CameraPairBlend& b : customBlends_)
        if (matches(b.from, fromName) && matches(b.to, toName)) return b.blend;
    if (settings) return settings->defaultBlend;
    return defaultBlend_;
}

// Keeps the object found before while it is active, tagged and not being removed, and searches by
// tag otherwise. May return null.
GameObject* CameraBrain::findMainCamera(Engine& engine) {
    GameObject* m = main_.get();
    if (m && m->activeInHierarchy() && !m->isRemovalPending() && m->compareTag("MainCamera")) return m;
    main_ = engine.findWithTag("MainCamera");
    return main_.get();
}

void CameraBrain::sceneUnloading(Engine&) {
    // The next scene's first live camera cuts in; nothing blends across a load.
    live_ = nullptr;
    from_ = nullptr;
    main_ = nullptr;
    blending_ = false;
    // Without a pose the next camera is given a cut, whatever the blend settings say.
    hasPose_ = false;
}

void CameraBrain::resolveCameras(Engine& engine) {
    const float dt = ignoreTimeScale_ ? engine.time().unscaledDeltaTime : engine.time().deltaTime;
    for (VirtualCamera* c : cameras_) {
        // A raise counts as a fresh activation, so it wins ties with cameras already at that priority.
        if (c->priority > c->seenPriority_) c->activationStamp_ = ++stamp_;
        // Follows the priority down as well: a camera lowered from 10 to 5 and raised to 10 again
        // gets a new stamp.
        c->seenPriority_ = c->priority;
        // Poses are updated before the choice, so the winner is read at its pose for this frame.
        c->updatePose(dt);
    }
    VirtualCamera* best = choose();
    // With no camera the view stays where it was. `hasPose_` remains set, so a camera that comes
    // later can blend from that pose.
    if (!best) {
        live_ = nullptr;
        blending_ = false;
        return;
    }
    // Needed before `blendFor`, which reads the blend settings from `main_`.
    GameObject* main = findMainCamera(engine);

    if (best != live_.get()) {
        VirtualCamera* old = live_.get();
        const CameraBlendDefinition blend =
            hasPose_ ? blendFor(old, *best) : CameraBlendDefinition{CameraBlendStyle::Cut, 0};
        if (blend.isCut()) {
            blending_ = false;
        } else {
            // Start from where the view is now: the old camera (still moving) or, when a blend is
            // interrupted or the old camera is gone, the pose reached so far.
            fromPose_ = {position_, rotation_, fov_};
            // A null `from_` freezes the start at `fromPose_`. Following the old camera after an
            // interrupted blend would make the view jump, as it had not yet arrived there.
            from_ = blending_ || !old ? nullptr : old;
            blending_ = true;
            blendElapsed_ = 0;
            activeBlend_ = blend;
        }
        live_ = best;
    }

    Pose out = poseOf(*best);
    if (blending_) {
        blendElapsed_ += dt;
        // The start keeps following the old camera while it is enabled; once that ends, the last
        // pose taken from it is used.
        if (VirtualCamera* f = from_.get(); f && f->isActiveAndEnabled()) fromPose_ = poseOf(*f);
        // At the end `out` is left as the new camera's own pose, so the blend lands on it exactly.
        if (blendElapsed_ >= activeBlend_.time) {
            blending_ = false;
            from_ = nullptr;
        } else {
            // With EaseInOut over 2 seconds, 0.5 seconds in gives a weight of about 0.156, taking
            // a field of view from 60 towards 40 to about 56.9.
            blendWeight_ = activeBlend_.weight(blendElapsed_);
            out.position = fromPose_.position + (out.position - fromPose_.position) * blendWeight_;
            out.rotation = math::slerp(fromPose_.rotation, out.rotation, blendWeight_);
            out.fov = fromPose_.fov + (out.fov - fromPose_.fov) * blendWeight_;
        }
    }
    position_ = out.position;
    rotation_ = out.rotation;
    fov_ = out.fov;
    hasPose_ = true;

    if (main) {
        Transform& t = main->transform();
        // The transform is written only when the pose differs from the one it has, so a still view
        // does not touch it.
        if (t.position() != position_ || t.rotation() != rotation_)
            t.setPositionAndRotation(position_, rotation_);
        // The lens is part of the view a virtual camera gives: a wider or closer shot, and its blend.
        if (Camera* lens = main->getComponent<Camera>()) lens->fieldOfView = fov_;
    }
}

} // namespace platform
