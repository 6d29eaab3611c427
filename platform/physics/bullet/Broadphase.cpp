#include "platform/physics/bullet/Broadphase.hpp"

#include "platform/physics/bullet/Records.hpp"

#if defined(__SSE__)
#include <immintrin.h>
#endif

namespace platform::bullet {

namespace {

// A box corner as one register where the target has them (x, y, z and a fourth lane never
// compared), else as three floats; both give the same answers, NaN included (never apart).
#if defined(__SSE__)
using Corner = __m128;
Corner corner(const btVector3& v) {
    return _mm_loadu_ps(v.m_floats);
}
bool apart(const Corner aMin, const Corner aMax, const Corner bMin, const Corner bMax) {
    const __m128 gap = _mm_or_ps(_mm_cmpgt_ps(aMin, bMax), _mm_cmpgt_ps(bMin, aMax));
    return (_mm_movemask_ps(gap) & 7) != 0;
}
#else
struct Corner {
    float x, y, z;
};
Corner corner(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
bool apart(const Corner& aMin, const Corner& aMax, const Corner& bMin, const Corner& bMax) {
    return aMin.x > bMax.x || aMin.y > bMax.y || aMin.z > bMax.z || bMin.x > aMax.x || bMin.y > aMax.y ||
           bMin.z > aMax.z;
}
#endif

ObjectTag* tagOf(const btBroadphaseProxy& proxy) {
    const auto* object = static_cast<const btCollisionObject*>(proxy.m_clientObject);
    return object ? static_cast<ObjectTag*>(object->getUserPointer()) : nullptr;
}

bool sameVolume(const btDbvtVolume& a, const btDbvtVolume& b) {
    return a.Mins() == b.Mins() && a.Maxs() == b.Maxs();
}

/// The boxes overlap, closed on every side: the test of the base's search, done on all three axes
/// at once, as a search meets a node it cannot predict at every step.
bool overlaps(const btDbvtVolume& a, const Corner& bMin, const Corner& bMax) {
    return !apart(corner(a.Mins()), corner(a.Maxs()), bMin, bMax);
}

} // namespace

void Broadphase::setAabb(btBroadphaseProxy* absProxy, const btVector3& aabbMin, const btVector3& aabbMax,
                         btDispatcher* dispatcher) {
    auto* proxy = static_cast<btDbvtProxy*>(absProxy);
    ObjectTag* tag = tagOf(*proxy);
    // The base only places the leaf; the search is ours, over the same trees in the same order
    // with the same outcome, made when the base would have made it: when the leaf left the still
    // set or grew out of its margin.
    const bool wasStill = proxy->stage == STAGECOUNT;
    const btDbvtVolume before = proxy->leaf->volume;
    m_deferedcollide = true;
    btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
    m_deferedcollide = false;
    if (holding_ && tag) {
        owe(*proxy, *tag);
        return;
    }
    const bool moved = (wasStill && proxy->stage != STAGECOUNT) || !sameVolume(before, proxy->leaf->volume);
    if (tag && tag->owingIndex >= 0) {
        // An owed search is made now whether or not this move would have made one.
        settle(*tag);
        searchPairs(*proxy);
    } else if (moved) {
        searchPairs(*proxy);
    }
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
    // Every leaf whose box meets the moved one's is filed as a pair, the still set first, each
    // tree walked depth first with the second child before the first: the order of the base's
    // own search, so pairs enter the cache as they would there.
    const btDbvtNode* moved = proxy.leaf;
    // A body's box mostly meets its pairs of the last search again: they cost one look-up, and
    // only a new one goes through the filter. Anything else (still colliders and triggers moved
    // by code, controllers) mostly meets boxes the filter turns away, which it does quicker.
    const ObjectTag* tag = tagOf(proxy);
    const bool lookUpFirst = tag && tag->kind == ObjectKind::Body;
    const Corner min = corner(moved->volume.Mins());
    const Corner max = corner(moved->volume.Maxs());
    for (const btDbvt* tree : {&m_sets[1], &m_sets[0]}) {
        if (!tree->m_root) continue;
        stack_.clear();
        stack_.push_back(tree->m_root);
        while (!stack_.empty()) {
            const btDbvtNode* n = stack_.back();
            stack_.pop_back();
            if (!overlaps(n->volume, min, max)) continue;
            if (n->isinternal()) {
                __builtin_prefetch(n->childs[0]);
                __builtin_prefetch(n->childs[1]);
                stack_.push_back(n->childs[0]);
                stack_.push_back(n->childs[1]);
            } else if (n != moved) {
                // Either way the pair is filed when it is new and the filter lets it in.
                auto* other = static_cast<btDbvtProxy*>(n->data);
                if (!lookUpFirst || (layersMeet(*other, proxy) && !m_paircache->findPair(other, &proxy)))
                    m_paircache->addOverlappingPair(other, &proxy);
                ++m_newpairs;
            }
        }
    }
    m_needcleanup = true;
}

} // namespace platform::bullet
