#include "platform/core/Transform.hpp"

#include "platform/core/Assert.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"

#include <algorithm>
#include <cstring>

namespace platform {

void Transform::markDirty() {
    // Descendants are not visited: their version reads this stamp on the way up, and being the
    // newest of all it differs from anything they reported before.
    stamp_ = ++lastStamp_;
}

std::uint64_t Transform::refreshVersion() const {
    std::uint64_t v = stamp_;
    if (parent_) v = std::max(v, parent_->version());
    versionSeen_ = v;
    checkedAt_ = lastStamp_;
    return v;
}

void Transform::updateWorld() const {
    const std::uint64_t v = version();
    if (v == worldVersion_) return;
    // Translation times rotation times scale, written out: the same values without two full
    // matrix products (the products only add zeros and multiply by ones). The columns are built in
    // registers: put together in memory a float at a time and read back whole, they would stall.
    using Lanes = float __attribute__((vector_size(16)));
    const glm::mat3 r = glm::mat3_cast(localRotation_);
    const Vec3& s = localScale_;
    const Lanes local[4] = {{r[0][0] * s.x, r[0][1] * s.x, r[0][2] * s.x, 0.0f},
                            {r[1][0] * s.y, r[1][1] * s.y, r[1][2] * s.y, 0.0f},
                            {r[2][0] * s.z, r[2][1] * s.z, r[2][2] * s.z, 0.0f},
                            {localPosition_.x, localPosition_.y, localPosition_.z, 1.0f}};
    Lanes world[4];
    if (parent_) {
        parent_->updateWorld();
        // The parent's matrix times the local one, column by column, each summed left to right as
        // the matrix product sums, so the values are its bit for bit.
        Lanes p[4];
        std::memcpy(p, &parent_->world_[0][0], sizeof p);
        for (int i = 0; i < 4; ++i) {
            const Lanes& l = local[i];
            world[i] = p[0] * l[0] + p[1] * l[1] + p[2] * l[2] + p[3] * l[3];
        }
    } else {
        for (int i = 0; i < 4; ++i)
            world[i] = local[i];
    }
    std::memcpy(&world_[0][0], world, sizeof world);
    worldPosition_ = Vec3(world[3][0], world[3][1], world[3][2]);
    worldVersion_ = v;
}

void Transform::setLocalPosition(const Vec3& p) {
    localPosition_ = p;
    markDirty();
}
void Transform::setLocalRotation(const Quat& q) {
    localRotation_ = glm::normalize(q);
    markDirty();
}
void Transform::setLocalScale(const Vec3& s) {
    localScale_ = s;
    markDirty();
}

Quat Transform::rotation() const {
    const std::uint64_t v = version();
    if (v != rotationVersion_) {
        worldRotation_ = parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
        rotationVersion_ = v;
    }
    return worldRotation_;
}
Mat4 Transform::worldToLocalMatrix() const {
    return glm::inverse(localToWorldMatrix());
}

Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (Transform* p = parent_; p; p = p->parent_)
        s *= p->localScale_;
    return s;
}

void Transform::setPosition(const Vec3& p) {
    if (parent_)
        localPosition_ = Vec3(parent_->worldToLocalMatrix() * Vec4(p, 1));
    else
        localPosition_ = p;
    markDirty();
}

void Transform::setRotation(const Quat& q) {
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
    markDirty();
}

void Transform::setPositionAndRotation(const Vec3& p, const Quat& q) {
    if (parent_) {
        localPosition_ = Vec3(parent_->worldToLocalMatrix() * Vec4(p, 1));
        localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * q);
    } else {
        localPosition_ = p;
        localRotation_ = glm::normalize(q);
    }
    markDirty();
}

Vec3 Transform::transformPoint(const Vec3& p) const {
    return Vec3(localToWorldMatrix() * Vec4(p, 1));
}
Vec3 Transform::inverseTransformPoint(const Vec3& p) const {
    return Vec3(worldToLocalMatrix() * Vec4(p, 1));
}
Vec3 Transform::transformVector(const Vec3& v) const {
    return Vec3(localToWorldMatrix() * Vec4(v, 0));
}

void Transform::rotate(const Vec3& e, Space space) {
    const Quat r = math::fromEuler(e);
    if (space == Space::Self)
        setLocalRotation(localRotation_ * r);
    else
        setRotation(r * rotation());
}

void Transform::rotate(const Vec3& axis, float degrees, Space space) {
    const Quat r = math::angleAxis(degrees, axis);
    if (space == Space::Self)
        setLocalRotation(localRotation_ * r);
    else
        setRotation(r * rotation());
}

void Transform::translate(const Vec3& d, Space space) {
    setPosition(position() + (space == Space::Self ? rotation() * d : d));
}

void Transform::lookAt(const Vec3& p, const Vec3& up) {
    const Vec3 f = p - position();
    if (glm::length(f) > 1e-6f) setRotation(math::lookRotation(f, up));
}

void Transform::setParent(Transform* newParent, bool keepWorld) {
    PLATFORM_ASSERT(!newParent || &newParent->gameObject().engine() == &owner_->engine(),
                    "an object is parented to one of another engine");
    if (newParent == parent_) return;
    for (Transform* t = newParent; t; t = t->parent_)
        if (t == this) return; // refusing to make an object its own ancestor
    const Vec3 wp = position();
    const Quat wr = rotation();
    const Vec3 ws = lossyScale();
    owner_->detachFromParent();
    parent_ = newParent;
    if (newParent) newParent->children_.push_back(this);
    // Hooks run by the attachment read the placement from before the move (below and here alike)
    // until the new local values are in place.
    worldVersion_ = rotationVersion_ = version();
    owner_->attachedToParent();
    if (keepWorld) {
        if (parent_) {
            localPosition_ = Vec3(parent_->worldToLocalMatrix() * Vec4(wp, 1));
            localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * wr);
            const Vec3 ps = parent_->lossyScale();
            localScale_ = Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                               ps.z != 0 ? ws.z / ps.z : ws.z);
        } else {
            localPosition_ = wp;
            localRotation_ = wr;
            localScale_ = ws;
        }
    }
    markDirty();
}

int Transform::siblingIndex() const {
    if (!parent_) return owner_->rootIndex();
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::setSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    s.erase(std::find(s.begin(), s.end(), this));
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

Transform* Transform::find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->owner_->name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

bool Transform::isChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return *t;
}

} // namespace platform
