/*
 * Runs short series of hits against a fresh target and checks what its hit and death events
 * report, up to and after the hit that takes its points to zero or below.
 */
#include "kit/CrowdScene.hpp"

#include "kit/battle/Damageable.hpp"

#include <vector>

namespace {

using kit_test::listen;
using Vantor::Damageable;
using Vantor::HitDamageInfo;

// Hits after death leave no entry in reportedRemaining, so it may be shorter than hits.
struct HitCase {
    const char* name;
    int hitPoint;
    std::vector<int> hits;
    std::vector<int> reportedRemaining; // one entry per hit that was not ignored
    int finalHitPoint;
    int deaths;
};

TEST(Damageable, HitsReportTheRemainderAndOnlyTheCrossingHitKills) {
    const HitCase cases[] = {
        {"overkill, then ignored", 3, {5, 1}, {-2}, -2, 1},
        {"exactly to zero, then ignored", 3, {1, 2, 4}, {2, 0}, 0, 1},
        {"survives", 3, {1}, {2}, 2, 0},
        {"already dead", 0, {1}, {}, 0, 0},
    };
    for (const HitCase& c : cases) {
        SCOPED_TRACE(c.name);
        kit_test::CrowdScene s;
        auto& target = s->createObject("Target").addComponent<Damageable>();
        target.SetHitPoint(c.hitPoint);
        std::vector<int> remaining;
        std::vector<int> damage;
        int deaths = 0;
        listen(target.OnTakingHit.listeners, &remaining, [&](HitDamageInfo info) {
            remaining.push_back(info.RemainingHitPoint);
            damage.push_back(info.HitDamage);
        });
        // Counting calls, not just noting one, shows that a hit on a dead target doesn't raise the
        // event again.
        listen(target._onDied.listeners, &deaths, [&] { ++deaths; });
        for (int h : c.hits)
            target.TakeHit(h);
        EXPECT_EQ(remaining, c.reportedRemaining);
        // Matching by index works because ignored hits come last. Overkill reports the full 5, not
        // the 3 points that were left.
        for (std::size_t i = 0; i < damage.size(); ++i)
            EXPECT_EQ(damage[i], c.hits[i]);
        EXPECT_EQ(target.HitPoint(), c.finalHitPoint);
        EXPECT_EQ(deaths, c.deaths);
    }
}

} // namespace
