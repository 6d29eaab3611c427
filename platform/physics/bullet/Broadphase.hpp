#pragma once
// Bullet's tree broadphase with the search for new pairs held back while the world is synced for
// queries. A box that moves normally has its pairs searched there and then, against every other
// box. The engine moves boxes twice a step (once to answer the frame's queries after the bodies
// moved, once in the step itself with the swept box), so the held search runs once, at the step:
// either the step's own update of the box searches, or the owed search is made before the pairs
// are used. What the step sees is the same set of overlapping boxes either way.

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <vector>

namespace platform::bullet {

struct ObjectTag;

/// The first test of the world's pair filter: each proxy carries its layer's bit as its group and
/// the row of layers that layer meets as its mask. Boxes that fail it never become a pair.
inline bool layersMeet(const btBroadphaseProxy& a, const btBroadphaseProxy& b) {
    return (a.m_collisionFilterGroup & b.m_collisionFilterMask) != 0;
}

class Broadphase final : public btDbvtBroadphase {
public:
    /// A search's stack holds at most two nodes a level; this covers trees far deeper than a
    /// world of this engine grows, so steady play never grows it.
    Broadphase() { stack_.reserve(256); }

    /// While held, moved boxes are placed for queries and their pair search is owed.
    void holdPairSearch(bool hold) { holding_ = hold; }
    /// Room for so many boxes owing their search at once.
    void reserve(std::size_t proxies) { owing_.reserve(proxies); }

    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;

private:
    void searchPairs(btDbvtProxy& proxy);
    void owe(btDbvtProxy& proxy, ObjectTag& tag);
    void settle(ObjectTag& tag);

    bool holding_ = false;
    std::vector<btDbvtProxy*> owing_;
    /// The nodes still to visit in a pair search; kept, so a search allocates nothing.
    std::vector<const btDbvtNode*> stack_;
};

} // namespace platform::bullet
