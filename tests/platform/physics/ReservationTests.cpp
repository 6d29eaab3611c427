// Room made ahead for copies that enter the world in play: their records are taken from it (none
// is made while they come and go), and the world moves them exactly as it would without it.
#include "PhysicsTestScene.hpp"

#include "platform/physics/bullet/Scene.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace physics_test;

namespace {

/// Records the world holds, in it or waiting: what play would add to.
std::size_t recordsHeld(PhysicsWorld& world) {
    bullet::Scene& scene = world.scene();
    return scene.bodyCount() + scene.waitingBodyRecords() + scene.colliderCount() +
           scene.waitingColliderRecords();
}

/// A switched-off crate: a body with a box of its own and a trigger sphere on a child.
GameObject& crateSource(PhysicsTestScene& s) {
    GameObject& crate = s.box("Crate", Vec3(0, 50, 0), Vec3(0.8f));
    s.body(crate);
    GameObject& sensor = s.engine().createObject("Sensor", &crate.transform());
    auto& sphere = sensor.addComponent<SphereCollider>();
    sphere.radius = 0.6f;
    sphere.isTrigger = true;
    crate.setActive(false);
    return crate;
}

struct Outcome {
    std::vector<Vec3> positions;
    std::vector<Quat> rotations;
    std::vector<std::string> heard;
    std::size_t recordsAtStart = 0;
    std::size_t recordsAtEnd = 0;
};

/// Crates shown in waves onto a floor, some hidden and shown again while the others still move.
Outcome playCrates(bool reserve) {
    PhysicsTestScene s;
    GameObject& floor = s.box("Floor", Vec3(0, -0.5f, 0), Vec3(40, 1, 40));
    Ear& ear = s.ear(floor);
    GameObject& source = crateSource(s);
    std::vector<GameObject*> crates;
    for (int i = 0; i < 12; ++i)
        crates.push_back(&s.engine().instantiate(source));
    if (reserve) s.world->reserveFor(source, 12);
    s.steps(1);
    Outcome out;
    out.recordsAtStart = recordsHeld(*s.world);
    const auto show = [&](int i, float height) {
        crates[i]->transform().setPosition(Vec3(float(i % 4) * 0.7f - 1.0f, height, float(i % 3) * 0.5f));
        crates[i]->setActive(true);
    };
    for (int wave = 0; wave < 3; ++wave) {
        for (int i = wave * 4; i < wave * 4 + 4; ++i)
            show(i, 1.0f + float(wave) * 1.2f);
        s.steps(15);
    }
    for (int i = 0; i < 4; ++i)
        crates[i]->setActive(false);
    s.steps(5);
    for (int i = 0; i < 4; ++i)
        show(i, 4.0f);
    s.steps(60);
    for (GameObject* c : crates) {
        out.positions.push_back(c->transform().position());
        out.rotations.push_back(c->transform().rotation());
    }
    out.heard = ear.contacts;
    out.recordsAtEnd = recordsHeld(*s.world);
    return out;
}

} // namespace

TEST(PhysicsReservation, CopiesTakeTheRoomMadeAheadAndMoveExactlyAsWithoutIt) {
    const Outcome plain = playCrates(false);
    const Outcome reserved = playCrates(true);
    EXPECT_GT(plain.recordsAtEnd, plain.recordsAtStart) << "without room made ahead, play makes records";
    EXPECT_EQ(reserved.recordsAtEnd, reserved.recordsAtStart) << "no record is made in play";
    ASSERT_EQ(reserved.positions.size(), plain.positions.size());
    for (std::size_t i = 0; i < plain.positions.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "crate " << i);
        // Bit for bit: the world is chaotic, and any difference in what the copies were given grows.
        EXPECT_EQ(reserved.positions[i], plain.positions[i]);
        EXPECT_EQ(reserved.rotations[i], plain.rotations[i]);
    }
    EXPECT_EQ(reserved.heard, plain.heard);
    EXPECT_GE(plain.heard.size(), 12u) << "the crates reached the floor";
}

TEST(PhysicsReservation, RoomAddsUpAcrossSourcesAndIsMadeOncePerSource) {
    PhysicsTestScene s;
    GameObject& crate = crateSource(s);                   // one body, two colliders
    GameObject& looks = s.engine().createObject("Looks"); // no physics of its own: given a body as a copy
    looks.setActive(false);
    bullet::Scene& scene = s.world->scene();
    struct Step {
        const char* what;
        GameObject* source;
        int count;
        int addedBodies;
        std::size_t moreBodies, moreColliders;
    };
    const Step steps[] = {
        {"a first source", &crate, 5, 0, 5, 10},
        {"the same source again", &crate, 5, 0, 0, 0},
        {"the same source, fewer", &crate, 3, 0, 0, 0},
        {"the same source, more", &crate, 8, 0, 3, 6},
        {"another source, given a body each", &looks, 4, 1, 4, 0},
        {"nothing asked", &looks, 0, 1, 0, 0},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.what);
        const std::size_t bodies = scene.waitingBodyRecords(), colliders = scene.waitingColliderRecords();
        s.world->reserveFor(*st.source, st.count, st.addedBodies);
        EXPECT_EQ(scene.waitingBodyRecords() - bodies, st.moreBodies);
        EXPECT_EQ(scene.waitingColliderRecords() - colliders, st.moreColliders);
    }
}
