/*
 * Brings a settled crowd into contact with obstacles, killers and triggers and checks which
 * members are lost, dropped or moved. CrowdAtOrigin supplies the crowd, and its overCrowd puts a
 * box over the members so that they enter in one physics step, where limits on how many may be
 * taken are hardest to keep. For killers, touching() builds the collision by hand, which fixes the
 * order of contacts within a step. The trigger tests leave the contacts to physics and then follow
 * the result over time.
 */
#include "kit/CrowdScene.hpp"

#include "kit/collectables/JumpTrigger.hpp"
#include "kit/collectables/OrganizeTrigger.hpp"
#include "kit/collectables/PopulatedEntityKiller.hpp"
#include "kit/collectables/PopulatedEntityObstacle.hpp"
#include "platform/physics/PhysicsListeners.hpp"

#include <string>
#include <vector>

namespace {

using namespace kit_test;
using Vantor::JumpTrigger;
using Vantor::OrganizeTrigger;
using Vantor::PopulatedEntity::ObstacleType;
using Vantor::PopulatedEntity::PopulatedEntityKiller;
using Vantor::PopulatedEntity::PopulatedEntityObstacle;

// Describes a contact with this member as the killer would receive it: the member's object,
// collider and rigidbody. Whatever else a Collision holds keeps its default, so this suits
// handlers that only need to know whom they met.
platform::Collision touching(PopulatedEntity& e) {
    platform::Collision c;
    c.gameObject = &e.gameObject();
    c.collider = e._collider.get();
    c.rigidbody = e._rigidbody.get();
    return c;
}

/// A settled crowd of `members` from `templatePath` around a runner box at the origin.
struct CrowdAtOrigin {
    CrowdAtOrigin(int members, const char* templatePath = kAllyMember) {
        platform::GameObject& r = s.object("Runner", {0, 1, 0}, kRunnerLayer);
        s.body(r);
        r.addComponent<platform::BoxCollider>();
        crowd = &s.crowd(r, templatePath, 20, members);
        runner = &r;
        s.frames(60);
    }
    /// A trigger box over the whole crowd, appearing at once: every member enters it in one step.
    platform::GameObject& overCrowd(const std::string& name) {
        // The caller adds its component to the returned object before running a frame, so the
        // component is already present when the first overlaps are reported.
        return s.triggerBox(name, {0, 1, 0}, {6, 2, 6});
    }

    CrowdScene s;
    CrowdManager* crowd = nullptr;
    platform::GameObject* runner = nullptr;
};

TEST(PopulatedEntityObstacle, KillObstaclesTakeMembersUntilTheirLifeIsUsedUp) {
    struct Case {
        const char* name;
        // When false, the life below is ignored: the last case also has a life of 5 but takes all
        // six members.
        bool limited;
        int life;
        int taken;
        bool removed;
    };
    const Case cases[] = {
        {"life 1 takes one and goes", true, 1, 1, true},
        {"the default life 5", true, 5, 5, true},
        {"unlimited", false, 5, 6, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CrowdAtOrigin a(6);
        platform::GameObject& o = a.overCrowd("Saw");
        auto& obstacle = o.addComponent<PopulatedEntityObstacle>();
        // Both fields are set before the first frame, since the entries that use them arrive in
        // that frame.
        obstacle._hasLimitedLife = c.limited;
        obstacle._hitCountBeforeDestroyed = c.life;
        platform::Ref<platform::GameObject> ref = &o;
        a.s.frames(1);
        // With a life of 5, the sixth member must survive although it entered in the same step: 6
        // - 5 = 1. The obstacle therefore has to stop taking members as soon as its life is spent,
        // not when its object is finally removed.
        EXPECT_EQ(CrowdScene::shown(*a.crowd), 6 - c.taken) << "all six entered in one physics step";
        EXPECT_EQ(static_cast<bool>(ref), !c.removed);
    }
}

TEST(PopulatedEntityObstacle, AnAbyssDropsAFallingCopyOfEachMembersVisuals) {
    CrowdAtOrigin a(2);
    // Positions are noted before the abyss appears, because after the next frame the members are
    // gone from the crowd.
    std::vector<platform::Vec3> where;
    for (int i = 0; i < 2; ++i)
        where.push_back(CrowdScene::member(*a.crowd, i).transform().position());
    a.overCrowd("Abyss").addComponent<PopulatedEntityObstacle>()._obstacleType = ObstacleType::Abyss;
    a.s.frames(1);
    EXPECT_EQ(CrowdScene::shown(*a.crowd), 0);

    // A copy is recognised as a scene root named Visual that has a rigidbody. Those already marked
    // for removal are left out, so the result does not depend on when the object is actually
    // freed.
    auto fallingCopies = [&] {
        std::vector<platform::GameObject*> out;
        for (platform::GameObject* root : a.s->roots(platform::Region::Scene))
            if (root->name() == "Visual" && root->getComponent<platform::Rigidbody>() &&
                !root->isRemovalPending())
                out.push_back(root);
        return out;
    };
    auto copies = fallingCopies();
    ASSERT_EQ(copies.size(), 2u);
    // Copies and noted positions are matched by index, so this relies on the copies being made in
    // member order.
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_NEAR(copies[i]->transform().position().x, where[i].x, 1e-3);
        EXPECT_NEAR(copies[i]->transform().position().z, where[i].z, 1e-3);
    }
    const float y0 = copies[0]->transform().position().y;
    a.s.seconds(1);
    EXPECT_LT(copies[0]->transform().position().y, y0 - 1) << "it falls under gravity";
    a.s.seconds(2.1f);
    EXPECT_TRUE(fallingCopies().empty()) << "removed after 3 s";
}

TEST(PopulatedEntityObstacle, OnlyAnAbyssMakesRoomAheadForTheCrowdsFallingCopiesAndShowsNothingOfIt) {
    struct Case {
        ObstacleType type;
        bool makesRoom;
    };
    for (const Case c : {Case{ObstacleType::Abyss, true}, Case{ObstacleType::Kill, false}}) {
        SCOPED_TRACE(c.makesRoom ? "abyss" : "kill");
        CrowdAtOrigin a(2);
        // Far down the track: nobody reaches it in this frame.
        platform::GameObject& pit = a.s.object("Pit", {0, 1, 80});
        pit.addComponent<PopulatedEntityObstacle>()._obstacleType = c.type;
        // The baselines are taken with the pit built but no frame run since, so a difference below
        // comes from those frames and not from building the scene.
        const std::size_t objects = a.s->objectCount();
        const std::size_t roots = a.s->roots(platform::Region::Scene).size();
        const std::size_t kept = a.s->blocks().keptBytes();
        a.s.frames(2); // made once the crowds have started
        EXPECT_EQ(a.s->objectCount(), objects) << "the room is memory, not objects";
        EXPECT_EQ(a.s->roots(platform::Region::Scene).size(), roots);
        EXPECT_EQ(CrowdScene::shown(*a.crowd), 2);
        if (c.makesRoom)
            EXPECT_GT(a.s->blocks().keptBytes(), kept) << "room for the copies of every member";
        else
            EXPECT_EQ(a.s->blocks().keptBytes(), kept);
    }
}

TEST(PopulatedEntityKiller, TradesOneForOneAndNeverAgainInTheSameStep) {
    CrowdAtOrigin allies(3);
    platform::GameObject& e = allies.s.object("Enemies", {0, 1, 5});
    CrowdManager& enemies = allies.s.crowd(e, kEnemyMember, 5, 2);
    allies.s.frames(60);
    PopulatedEntity& killer = CrowdScene::member(enemies, 0);
    // The members are looked up before any contact, because the one found at an index may be
    // another once the crowd has lost somebody.
    PopulatedEntity& a1 = CrowdScene::member(*allies.crowd, 0);
    PopulatedEntity& a2 = CrowdScene::member(*allies.crowd, 1);
    auto* k = killer.getComponent<PopulatedEntityKiller>();
    ASSERT_EQ(k->_populatedEntity.get(), &killer) << "taken from its own object on creation";
    // One physics step reports two first contacts for the same killer.
    k->onCollisionEnter(touching(a1));
    k->onCollisionEnter(touching(a2));
    // Two contacts cost one member on each side: 3 to 2 and 2 to 1. The killer was used up by a1,
    // so a2 must stay.
    EXPECT_EQ(CrowdScene::shown(*allies.crowd), 2);
    EXPECT_EQ(CrowdScene::shown(enemies), 1);
    // A killer of the other crowd meeting a member already traded this step leaves it alone.
    CrowdScene::member(enemies, 0).getComponent<PopulatedEntityKiller>()->onCollisionEnter(touching(a1));
    // a1 was already traded, so meeting it costs the second enemy nothing.
    EXPECT_EQ(CrowdScene::shown(enemies), 1);
    EXPECT_EQ(CrowdScene::shown(*allies.crowd), 2);
}

TEST(PopulatedEntityKiller, KillersOfOneCrowdNeverFightEachOther) {
    CrowdAtOrigin a(2, kEnemyMember);
    PopulatedEntity& m0 = CrowdScene::member(*a.crowd, 0);
    PopulatedEntity& m1 = CrowdScene::member(*a.crowd, 1);
    // The handler is called directly first, so the rule is checked even if the two members would
    // not touch by themselves.
    m0.getComponent<PopulatedEntityKiller>()->onCollisionEnter(touching(m1));
    EXPECT_EQ(CrowdScene::shown(*a.crowd), 2);
    // With real contacts: a packed crowd of killers organising against itself keeps every member.
    a.crowd->AddPopulation(10);
    a.s.seconds(2);
    EXPECT_EQ(CrowdScene::shown(*a.crowd), 12);
}

TEST(JumpTrigger, EachMemberHopsWhenItArrives) {
    CrowdAtOrigin a(3);
    // Tall enough that a hop never leaves it (leaving and coming back would be a second entry).
    auto& jump = a.s.triggerBox("Ramp", {0, 1, 0}, {6, 10, 6}).addComponent<JumpTrigger>();
    jump._jumpPower = 2;
    jump._duration = 1;
    // Height is measured relative to the parent, so the hop is compared with the member's own
    // resting place in the crowd.
    const float rest = CrowdScene::member(*a.crowd, 0).transform().localPosition().y;
    a.s.frames(1);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(CrowdScene::member(*a.crowd, i)._jumpTween.isActive());
    // Half of the 1 s duration is the top of the hop, close to the jump power of 2 above rest. The
    // later 0.6 s makes 1.1 s, by when the member is back down.
    a.s.seconds(0.5f);
    EXPECT_GT(CrowdScene::member(*a.crowd, 0).transform().localPosition().y, rest + 1.5f);
    a.s.seconds(0.6f);
    EXPECT_NEAR(CrowdScene::member(*a.crowd, 0).transform().localPosition().y, rest, 1e-4);
}

TEST(OrganizeTrigger, ARunnerPassingThroughRegroupsItsCrowd) {
    CrowdAtOrigin a(4);
    // The crowd must be at rest first; otherwise the flag checked after the trigger could be left
    // over from the initial settling.
    ASSERT_FALSE(a.crowd->_canMovePopulatedEntities) << "settled";
    a.overCrowd("Regroup").addComponent<OrganizeTrigger>();
    a.s.frames(1);
    EXPECT_TRUE(a.crowd->_canMovePopulatedEntities);
    // The members are sent to the crowd's own organizing point. The movement ends by itself, so
    // the flag is false again 1.1 s later.
    EXPECT_EQ(a.crowd->_moveTarget.get(), a.crowd->CrowdOrganizingPoint.get());
    a.s.seconds(1.1f);
    EXPECT_FALSE(a.crowd->_canMovePopulatedEntities);
}

} // namespace
