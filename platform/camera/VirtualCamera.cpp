/*
 * Moves and turns a virtual camera towards its targets, and enters it with the engine's
 * CameraBrain while it is enabled. Each update works out the position first and then the rotation
 * from it. One snap flag governs both: enabling or a changed target sets it, and the end of the
 * update clears it. Without a brain the camera is entered nowhere and is never live.
 */
#include "platform/camera/VirtualCamera.hpp"

#include "platform/camera/CameraBrain.hpp"
#include "platform/core/Engine.hpp"

#include <cmath>

namespace platform {

std::span<const EnumEntry> enumEntries(FollowSpace) {
    static const EnumEntry table[] = {{"World", 0}, {"Target", 1}};
    return table;
}

void VirtualCamera::reflect(TypeBuilder<VirtualCamera>& t) {
    t.field("priority", &VirtualCamera::priority)
        .field("follow", &VirtualCamera::follow)
        .field("followOffset", &VirtualCamera::followOffset)
        .field("followSpace", &VirtualCamera::followSpace)
        .field("lookAt", &VirtualCamera::lookAt)
        .field("damping", &VirtualCamera::damping)
        .field("lookAtDamping", &VirtualCamera::lookAtDamping)
        .field("fieldOfView", &VirtualCamera::fieldOfView);
}

namespace {
// Share of a gap closed in dt when `damping` seconds close 99 % of it.
float closeFactor(float damping, float dt) {
    // Tested before dt, so zero damping snaps even in a step of no time. With damping 1, a dt of
    // 0.5 gives 1 - 0.01^0.5 = 0.9; a second such step leaves 1 % of the gap, as one step of 1
    // would.
    if (damping <= 0) return 1;
    if (dt <= 0) return 0;
    return 1 - std::pow(0.01f, dt / damping);
}
} // namespace

bool VirtualCamera::isLive() const {
    const CameraBrain* brain = engine().subsystem<CameraBrain>();
    return brain && brain->liveCamera() == this;
}

void VirtualCamera::updatePose(float dt) {
    // A change of either target snaps both position and rotation.
    if (follow.handle() != lastFollow_ || lookAt.handle() != lastLookAt_) snap_ = true;
    lastFollow_ = follow.handle();
    lastLookAt_ = lookAt.handle();
    Transform& self = transform();
    Vec3 position = self.position();
    if (GameObject* target = follow.get()) {
        const Transform& t = target->transform();
        const Quat axes = followSpace == FollowSpace::Target ? t.rotation() : math::identity();
        const Vec3 desired = t.position() + axes * followOffset;
        if (snap_) {
            position = desired;
        } else {
            // Damping acts along the axes the offset is given in.
            const Vec3 gap = glm::inverse(axes) * (desired - position);
            const Vec3 step{gap.x * closeFactor(damping.x, dt), gap.y * closeFactor(damping.y, dt),
                            gap.z * closeFactor(damping.z, dt)};
            position += axes * step;
        }
        if (position != self.position()) self.setPosition(position);
    }
    if (GameObject* target = lookAt.get()) {
        // Aims from the position just computed, so this block must follow the one above.
        const Vec3 dir = target->transform().position() - position;
        // Closer than about 0.00001 units there is no usable direction, and the rotation stays.
        if (glm::dot(dir, dir) > 1e-10f) {
            const Quat wanted = math::lookRotation(dir, math::kUp);
            const Quat now = self.rotation();
            const Quat rot = snap_ ? wanted : math::slerp(now, wanted, closeFactor(lookAtDamping, dt));
            if (rot != now) self.setRotation(rot);
        }
    }
    snap_ = false;
}

void VirtualCamera::onEnable() {
    snap_ = true;
    if (auto* brain = engine().subsystem<CameraBrain>()) brain->add(*this);
}

void VirtualCamera::onDisable() {
    if (auto* brain = engine().subsystem<CameraBrain>()) brain->remove(*this);
}

} // namespace platform
