#include "platform/physics/bullet/Broadphase.hpp"

#include "platform/physics/bullet/Records.hpp"

namespace platform::bullet {

namespace {

ObjectTag* tagOf(const btBroadphaseProxy& proxy) {
    const auto* object = static_cast<const btCollisionObject*>(proxy.m_clientObject);
    return object ? static_cast<ObjectTag*>(object->getUserPointer()) : nullptr;
}

bool sameVolume(const btDbvtVolume& a, const btDbvtVolume& b) {
    return a.Mins() == b.Mins() && a.Maxs() == b.Maxs();
}

/// Files every box overlapping the moved one as a pair, as the broadphase's own search does.
struct PairFinder : btDbvt::ICollide {
    btDbvtBroadphase& broadphase;
    explicit PairFinder(btDbvtBroadphase& b) : broadphase(b) {}
    void Process(const btDbvtNode* other, const btDbvtNode* moved) override {
        if (other == moved) return;
        broadphase.m_paircache->addOverlappingPair(static_cast<btDbvtProxy*>(other->data),
                                                   static_cast<btDbvtProxy*>(moved->data));
        ++broadphase.m_newpairs;
    }
};

} // namespace

void Broadphase::setAabb(btBroadphaseProxy* absProxy, const btVector3& aabbMin, const btVector3& aabbMax,
                         btDispatcher* dispatcher) {
    auto* proxy = static_cast<btDbvtProxy*>(absProxy);
    ObjectTag* tag = tagOf(*proxy);
    if (holding_ && tag) {
        m_deferedcollide = true;
        btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
        m_deferedcollide = false;
        owe(*proxy, *tag);
        return;
    }
    if (!tag || tag->owingIndex < 0) {
        btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
        return;
    }
    // The base searches exactly when it moves the leaf: from the still set, or out of its margin.
    const btDbvtNode* leaf = proxy->leaf;
    const btDbvtVolume before = leaf->volume;
    const bool wasStill = proxy->stage == STAGECOUNT;
    btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
    settle(*tag);
    if (!wasStill && proxy->leaf == leaf && sameVolume(before, proxy->leaf->volume)) searchPairs(*proxy);
}

void Broadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    if (ObjectTag* tag = tagOf(*proxy); tag && tag->owingIndex >= 0) settle(*tag);
    btDbvtBroadphase::destroyProxy(proxy, dispatcher);
}

void Broadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
    // Boxes the step did not move again (asleep, or still colliders moved by code) still owe theirs.
    for (btDbvtProxy* proxy : owing_) {
        tagOf(*proxy)->owingIndex = -1;
        searchPairs(*proxy);
    }
    owing_.clear();
    btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
}

void Broadphase::owe(btDbvtProxy& proxy, ObjectTag& tag) {
    if (tag.owingIndex >= 0) return;
    tag.owingIndex = static_cast<int>(owing_.size());
    owing_.push_back(&proxy);
}

void Broadphase::settle(ObjectTag& tag) {
    const auto i = static_cast<std::size_t>(tag.owingIndex);
    tag.owingIndex = -1;
    if (i + 1 != owing_.size()) {
        owing_[i] = owing_.back();
        tagOf(*owing_[i])->owingIndex = static_cast<int>(i);
    }
    owing_.pop_back();
}

void Broadphase::searchPairs(btDbvtProxy& proxy) {
    PairFinder finder(*this);
    m_sets[1].collideTTpersistentStack(m_sets[1].m_root, proxy.leaf, finder);
    m_sets[0].collideTTpersistentStack(m_sets[0].m_root, proxy.leaf, finder);
    m_needcleanup = true;
}

} // namespace platform::bullet
