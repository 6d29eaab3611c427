#pragma once
// The placement of a game object: local position, rotation and scale under an optional parent.
// World values are cached and recomputed lazily; every change bumps a version that the physics and
// render layers compare against what they last saw. A change stamps only the changed transform (from
// one counter that only grows); a transform's version is the newest stamp on its way to the root, so
// moving a parent costs the same however many descendants it has, and they still see the move.

#include "platform/core/Math.hpp"

#include <cstdint>
#include <string_view>
#include <vector>

namespace platform {

class GameObject;

enum class Space { Self, World };

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    // Local placement.
    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    void setLocalPosition(const Vec3& p);
    void setLocalRotation(const Quat& q);
    void setLocalScale(const Vec3& s);
    Vec3 localEulerAngles() const { return math::toEuler(localRotation_); }
    void setLocalEulerAngles(const Vec3& e) { setLocalRotation(math::fromEuler(e)); }

    // World placement.
    Vec3 position() const {
        if (!worldCurrent()) updateWorld();
        return worldPosition_;
    }
    Quat rotation() const;
    Vec3 lossyScale() const;
    void setPosition(const Vec3& p);
    void setRotation(const Quat& q);
    void setPositionAndRotation(const Vec3& p, const Quat& q);
    Vec3 eulerAngles() const { return math::toEuler(rotation()); }
    void setEulerAngles(const Vec3& e) { setRotation(math::fromEuler(e)); }

    Vec3 forward() const { return rotation() * math::kForward; }
    Vec3 right() const { return rotation() * math::kRight; }
    Vec3 up() const { return rotation() * math::kUp; }
    /// Turns the object so its forward points along `f` (up kept towards world up).
    void setForward(const Vec3& f) { setRotation(math::lookRotation(f, math::kUp)); }

    const Mat4& localToWorldMatrix() const {
        if (!worldCurrent()) updateWorld();
        return world_;
    }
    Mat4 worldToLocalMatrix() const;
    Vec3 transformPoint(const Vec3& p) const;
    Vec3 inverseTransformPoint(const Vec3& p) const;
    Vec3 transformDirection(const Vec3& d) const { return rotation() * d; }
    Vec3 inverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }
    Vec3 transformVector(const Vec3& v) const;

    /// Rotation by Euler degrees about the object's own axes (Self) or the world's.
    void rotate(const Vec3& eulerDegrees, Space space = Space::Self);
    void rotate(const Vec3& axis, float degrees, Space space = Space::Self);
    void translate(const Vec3& d, Space space = Space::Self);
    void lookAt(const Vec3& worldPoint, const Vec3& worldUp = math::kUp);

    // Hierarchy.
    Transform* parent() const { return parent_; }
    /// Re-parents. With worldPositionStays the world placement is kept, otherwise the local one.
    void setParent(Transform* newParent, bool worldPositionStays = true);
    std::size_t childCount() const { return children_.size(); }
    Transform* child(std::size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
    const std::vector<Transform*>& children() const { return children_; }
    int siblingIndex() const;
    void setSiblingIndex(int index);
    /// Descendant by a path of child names ("Arm/Hand"), or null.
    Transform* find(std::string_view path) const;
    bool isChildOf(const Transform& other) const;
    Transform& root();

    /// Changes whenever this transform's world placement may have changed (never back to a value it
    /// had before).
    std::uint64_t version() const {
        if (checkedAt_ == lastStamp_) return versionSeen_;
        // A root's version is its own stamp: worked out here, with no call, for the walks over many
        // moved objects.
        if (parent_) return refreshVersion();
        versionSeen_ = stamp_;
        checkedAt_ = lastStamp_;
        return stamp_;
    }

    /// Brings the world matrices of up to four transforms up to date together, with the very bits
    /// each would get alone: their rotations become matrices side by side, a transform to a lane.
    /// For walks over many moved objects (the render gather); one alone reads its matrix as usual.
    static void updateWorlds(const Transform* const* transforms, std::size_t count);

private:
    friend class GameObject;
    friend class Engine;
    /// Stamps a change of this transform's own placement or parent.
    void markDirty();
    void updateWorld() const;
    std::uint64_t refreshVersion() const;
    /// The cached world values hold, known without walking up: the common case, checked inline.
    bool worldCurrent() const { return checkedAt_ == lastStamp_ && versionSeen_ == worldVersion_; }

    /// The newest stamp handed out. While it stays the same nothing has moved anywhere, so a
    /// version worked out since then still holds: a frame's many reads walk each chain once.
    static inline std::uint64_t lastStamp_ = 1;

    // What a read looks at first (is the cached version, then the cached matrix, still good?) sits
    // together at the front.
    mutable std::uint64_t checkedAt_ = 0; ///< lastStamp_ when versionSeen_ was worked out
    mutable std::uint64_t versionSeen_ = 0;
    /// The version the world values below were computed for; 0 before the first time.
    mutable std::uint64_t worldVersion_ = 0;
    std::uint64_t stamp_ = 1;
    Transform* parent_ = nullptr;
    GameObject* owner_;
    mutable Mat4 world_{1};
    mutable Vec3 worldPosition_{0};
    /// Worked out on its own, when asked for: drawing needs only the matrix.
    mutable Quat worldRotation_{1, 0, 0, 0};
    mutable std::uint64_t rotationVersion_ = 0;
    Vec3 localPosition_{0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1};
    std::vector<Transform*> children_;
};

} // namespace platform
