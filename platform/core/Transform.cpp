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

namespace {

using Lanes = float __attribute__((vector_size(16)));
using Bits = std::uint32_t __attribute__((vector_size(16)));

template <int A, int B, int C, int D>
Lanes lanes(Lanes v) {
    return __builtin_shufflevector(v, v, A, B, C, D);
}
Lanes blend(Bits mask, Lanes yes, Lanes no) {
    return reinterpret_cast<Lanes>((reinterpret_cast<Bits>(yes) & mask) |
                                   (reinterpret_cast<Bits>(no) & ~mask));
}

// The rotation part of glm::mat3_cast times a scale per column, on four lanes a column at a time:
// every entry is the very sum and product the scalar form takes (two products added, the second
// with its sign flipped where the scalar form subtracts, doubled, and taken from one on the
// diagonal), so the bits are the same. The fourth lane is zero.
void rotationColumns(const Quat& rotation, const Vec3& scale, Lanes out[3]) {
    Lanes q;
    std::memcpy(&q, &rotation, sizeof q); // x, y, z, w
    const Lanes one = {1, 1, 1, 1};
    const Lanes s0 = lanes<1, 0, 0, 3>(q) * lanes<1, 1, 2, 3>(q) +
                     lanes<2, 3, 3, 3>(q) * lanes<2, 2, 1, 3>(q) * Lanes{1, 1, -1, 0};
    const Lanes s1 = lanes<0, 0, 1, 3>(q) * lanes<1, 0, 2, 3>(q) +
                     lanes<3, 2, 3, 3>(q) * lanes<2, 2, 0, 3>(q) * Lanes{-1, 1, 1, 0};
    const Lanes s2 = lanes<0, 1, 0, 3>(q) * lanes<2, 2, 0, 3>(q) +
                     lanes<3, 3, 1, 3>(q) * lanes<1, 0, 1, 3>(q) * Lanes{1, -1, 1, 0};
    const Lanes t[3] = {2.0f * s0, 2.0f * s1, 2.0f * s2};
    const float sc[3] = {scale.x, scale.y, scale.z};
    for (int c = 0; c < 3; ++c) {
        Bits diagonal = {}, kept = {~0u, ~0u, ~0u, 0};
        diagonal[c] = ~0u;
        const Lanes entries = blend(diagonal, one - t[c], t[c]) * sc[c];
        out[c] = reinterpret_cast<Lanes>(reinterpret_cast<Bits>(entries) & kept);
    }
}

// Rows of four lanes turned into columns: lane j of the results is row j of the inputs.
void transpose(const Lanes in[4], Lanes out[4]) {
    const Lanes t0 = __builtin_shufflevector(in[0], in[1], 0, 4, 1, 5);
    const Lanes t1 = __builtin_shufflevector(in[0], in[1], 2, 6, 3, 7);
    const Lanes t2 = __builtin_shufflevector(in[2], in[3], 0, 4, 1, 5);
    const Lanes t3 = __builtin_shufflevector(in[2], in[3], 2, 6, 3, 7);
    out[0] = __builtin_shufflevector(t0, t2, 0, 1, 4, 5);
    out[1] = __builtin_shufflevector(t0, t2, 2, 3, 6, 7);
    out[2] = __builtin_shufflevector(t1, t3, 0, 1, 4, 5);
    out[3] = __builtin_shufflevector(t1, t3, 2, 3, 6, 7);
}

// A column at a time: copied as one array, the columns would make a trip through the stack.
void loadColumns(const Mat4& m, Lanes out[4]) {
    for (int i = 0; i < 4; ++i)
        std::memcpy(&out[i], &m[i][0], sizeof out[i]);
}
void storeColumns(Mat4& m, const Lanes in[4]) {
    for (int i = 0; i < 4; ++i)
        std::memcpy(&m[i][0], &in[i], sizeof in[i]);
}

Lanes load3(const Vec3& v, float w) {
    return Lanes{v.x, v.y, v.z, w};
}

// The world matrix from the local one's columns: the parent's matrix (when there is one, brought
// up to date) times the local one, column by column, each summed left to right as the matrix
// product sums, so the values are its bit for bit.
void composeWorld(const Mat4* parentWorld, const Lanes local[4], Mat4& out) {
    Lanes world[4];
    if (parentWorld) {
        Lanes p[4];
        loadColumns(*parentWorld, p);
        for (int i = 0; i < 4; ++i) {
            const Lanes& l = local[i];
            world[i] = p[0] * l[0] + p[1] * l[1] + p[2] * l[2] + p[3] * l[3];
        }
    } else {
        for (int i = 0; i < 4; ++i)
            world[i] = local[i];
    }
    storeColumns(out, world);
}

} // namespace

void Transform::updateWorld() const {
    const std::uint64_t v = version();
    if (v == worldVersion_) return;
    // Translation times rotation times scale, written out: the same values without two full
    // matrix products (the products only add zeros and multiply by ones). The columns are built in
    // registers: put together in memory a float at a time and read back whole, they would stall.
    Lanes local[4];
    rotationColumns(localRotation_, localScale_, local);
    local[3] = Lanes{localPosition_.x, localPosition_.y, localPosition_.z, 1.0f};
    if (parent_) parent_->updateWorld();
    composeWorld(parent_ ? &parent_->world_ : nullptr, local, world_);
    worldPosition_ = Vec3(world_[3]);
    worldVersion_ = v;
}

void Transform::updateWorlds(const Transform* const* ts, std::size_t count) {
    if (count == 0) return;
    PLATFORM_ASSERT(count <= 4, "at most four transforms are brought up to date together");
    // Lanes past the count repeat the first transform; their results are not kept.
    const Transform* t[4];
    for (std::size_t j = 0; j < 4; ++j)
        t[j] = ts[j < count ? j : 0];
    Lanes in[4], q[4], s[4];
    for (int j = 0; j < 4; ++j)
        std::memcpy(&in[j], &t[j]->localRotation_, sizeof in[j]);
    transpose(in, q); // x, y, z, w of each rotation, a transform to a lane
    for (int j = 0; j < 4; ++j)
        in[j] = load3(t[j]->localScale_, 0);
    transpose(in, s);
    const Lanes &x = q[0], &y = q[1], &z = q[2], &w = q[3];
    // glm::mat3_cast's sums and products, each on four transforms at once.
    const Lanes qxx = x * x, qyy = y * y, qzz = z * z, qxz = x * z, qxy = x * y, qyz = y * z;
    const Lanes qwx = w * x, qwy = w * y, qwz = w * z;
    const Lanes one = {1, 1, 1, 1}, zero = {};
    const Lanes rows[3][4] = {
        {(one - 2.0f * (qyy + qzz)) * s[0], 2.0f * (qxy + qwz) * s[0], 2.0f * (qxz - qwy) * s[0], zero},
        {2.0f * (qxy - qwz) * s[1], (one - 2.0f * (qxx + qzz)) * s[1], 2.0f * (qyz + qwx) * s[1], zero},
        {2.0f * (qxz + qwy) * s[2], 2.0f * (qyz - qwx) * s[2], (one - 2.0f * (qxx + qyy)) * s[2], zero}};
    Lanes columns[3][4]; // columns[c][j]: column c of transform j's local matrix
    for (int c = 0; c < 3; ++c)
        transpose(rows[c], columns[c]);
    for (std::size_t j = 0; j < count; ++j) {
        const Transform& tr = *t[j];
        const std::uint64_t v = tr.version();
        if (v == tr.worldVersion_) continue;
        const Lanes local[4] = {columns[0][j], columns[1][j], columns[2][j], load3(tr.localPosition_, 1.0f)};
        if (tr.parent_) tr.parent_->updateWorld();
        composeWorld(tr.parent_ ? &tr.parent_->world_ : nullptr, local, tr.world_);
        tr.worldPosition_ = Vec3(tr.world_[3]);
        tr.worldVersion_ = v;
    }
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
