// The pair tracker reads the manifolds only after a step in which one may have changed, and
// compares with what it read last. Whatever Bullet does to its manifolds in between (narrowphases,
// pairs made and dropped, manifolds emptied for a resized shape, bodies falling asleep and waking,
// queries), the touching pairs it knows must be the ones the manifolds show.
#include "PhysicsTestScene.hpp"

#include "platform/physics/bullet/ContactTracker.hpp"
#include "platform/physics/bullet/Scene.hpp"

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

using namespace physics_test;
using platform::bullet::ContactTracker;

namespace {

/// The touching pairs as a full read of the manifolds finds them.
std::vector<std::uint64_t> touchingPairsRead(PhysicsTestScene& s) {
    btDispatcher& d = *s.world->scene().world().getDispatcher();
    std::set<std::uint64_t> keys;
    for (int i = 0; i < d.getNumManifolds(); ++i) {
        const btPersistentManifold& m = *d.getManifoldByIndexInternal(i);
        if (m.m_companionIdA == 0) continue;
        bool touching = false;
        for (int p = 0; p < m.getNumContacts(); ++p)
            touching = touching || m.getContactPoint(p).getDistance() <= ContactTracker::kTouchDistance;
        if (!touching) continue;
        const auto a = static_cast<std::uint32_t>(m.m_companionIdA);
        const auto b = static_cast<std::uint32_t>(m.m_companionIdB);
        keys.insert(std::uint64_t(std::min(a, b)) << 32 | std::max(a, b));
    }
    return {keys.begin(), keys.end()};
}

} // namespace

TEST(TouchingPairs, StayThoseTheManifoldsShowThroughEveryKindOfChange) {
    PhysicsTestScene s;
    s.box("Floor", Vec3(0, -0.5f, 0), Vec3(30, 1, 30));
    std::vector<GameObject*> things;
    for (int i = 0; i < 24; ++i) {
        const Vec3 at(float(i % 6) * 1.1f - 3, 0.6f + float(i / 6) * 1.2f, float(i % 4) * 0.3f);
        GameObject* o = nullptr;
        switch (i % 4) {
        case 0:
            o = &s.box("Box", at);
            break;
        case 1:
            o = &s.t->createObject("Ball");
            o->transform().setPosition(at);
            o->addComponent<SphereCollider>().radius = 0.45f;
            break;
        case 2: {
            o = &s.t->createObject("Capsule");
            o->transform().setPosition(at);
            CapsuleCollider& c = o->addComponent<CapsuleCollider>();
            c.radius = 0.3f;
            c.height = 1;
            break;
        }
        default: {
            // A compound: colliders on the body's object and on a child, and a trigger riding on it.
            o = &s.box("Compound", at, Vec3(0.6f));
            GameObject& arm = s.box("Arm", at + Vec3(0.5f, 0, 0), Vec3(0.4f), o);
            arm.addComponent<SphereCollider>().radius = 0.2f;
            GameObject& sensor = s.box("Sensor", at, Vec3(1.5f), o);
            sensor.getComponent<BoxCollider>()->isTrigger = true;
            break;
        }
        }
        s.body(*o);
        things.push_back(o);
    }
    // Kinematic on the floor with nobody listening: its pair with the floor gets no narrowphase
    // while it stands still, but a resize empties the pair's manifold all the same.
    GameObject& post = s.box("Post", Vec3(10, 0.5f, 10));
    s.body(post, true);
    GameObject& gate = s.box("Gate", Vec3(0, 1, 0), Vec3(8, 2, 1));
    gate.getComponent<BoxCollider>()->isTrigger = true;
    s.ear(*things[0]);

    const auto check = [&](const char* when, int step) {
        s.world->scene().prepareQueries(); // as a query between steps does
        ASSERT_EQ(s.world->scene().contacts().touchingKeys(), touchingPairsRead(s))
            << when << ", step " << step;
    };
    for (int i = 0; i < 60; ++i) {
        s.steps(1);
        check("falling and piling up", i);
    }
    for (int i = 0; i < 30; ++i) {
        post.transform().setLocalScale(Vec3(i % 2 ? 1.0f : 1.2f));
        // Resized in place (manifolds emptied), taken out and put back (manifolds dropped and
        // made, others moved into their places), pushed awake.
        things[static_cast<std::size_t>(i % 24)]->transform().setLocalScale(Vec3(i % 2 ? 0.8f : 1.0f));
        things[static_cast<std::size_t>((i * 7) % 24)]->setActive(i % 3 != 0);
        if (i % 5 == 0)
            things[static_cast<std::size_t>((i * 5) % 24)]->getComponent<Rigidbody>()->setVelocity(
                Vec3(0, 3, 0));
        s.steps(1);
        check("changing", i);
    }
    for (GameObject* o : things)
        o->setActive(true);
    for (int i = 0; i < 400; ++i) {
        s.steps(1);
        check("coming to rest", i);
    }
    int asleep = 0;
    for (GameObject* o : things)
        asleep += o->getComponent<Rigidbody>()->isSleeping() ? 1 : 0;
    EXPECT_GE(asleep, 8) << "pairs left alone by the narrowphase";
    EXPECT_GT(touchingPairsRead(s).size(), 20u);
    // Taken away one by one from a pile at rest: Bullet moves its last manifolds, of pairs that
    // sleep on, into the places of those that went.
    for (int i = 0; i < 24; i += 3) {
        things[static_cast<std::size_t>(i)]->setActive(false);
        s.steps(1);
        check("leaving a pile at rest", i);
    }
}
