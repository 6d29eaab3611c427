// A kit track played twice headless with the same seed and the same finger must place every object
// the same way, second by second: a difference means something in the frame depends on more than
// the seed and the input (an address, a container's order, a clock).
#include "e2e/KitTrack.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Transform.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using kit_e2e::KitTrack;
using kit_e2e::Route;

struct Fnv {
    std::uint64_t h = 1469598103934665603ull;
    void add(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) {
            h ^= p[i];
            h *= 1099511628211ull;
        }
    }
    void add(float f) {
        const std::uint32_t bits = std::bit_cast<std::uint32_t>(f == 0 ? 0.0f : f); // -0 is 0
        add(&bits, sizeof bits);
    }
};

void addTree(Fnv& fnv, const platform::GameObject& o) {
    fnv.add(o.name().data(), o.name().size());
    const bool active = o.activeInHierarchy();
    fnv.add(&active, sizeof active);
    const platform::Transform& t = o.transform();
    const platform::Vec3 p = t.position();
    const platform::Quat r = t.rotation();
    const platform::Vec3 s = t.lossyScale();
    for (float f : {p.x, p.y, p.z, r.w, r.x, r.y, r.z, s.x, s.y, s.z})
        fnv.add(f);
    for (const platform::Transform* child : t.children())
        addTree(fnv, child->gameObject());
}

std::uint64_t placementHash(platform::Engine& engine) {
    Fnv fnv;
    for (platform::Region region : {platform::Region::Scene, platform::Region::Persistent})
        for (const platform::GameObject* root : engine.roots(region))
            addTree(fnv, *root);
    return fnv.h;
}

// Track 2 along the left route: gates, two battles with their spawned arenas, thrown members.
std::vector<std::uint64_t> playTrackTwo(int seconds) {
    KitTrack k(2);
    k.frames(30);
    k.follow(Route{{0, -1.85f}});
    k.press();
    std::vector<std::uint64_t> hashes;
    for (int second = 0; second < seconds; ++second) {
        k.frames(60);
        hashes.push_back(placementHash(k.engine()));
    }
    return hashes;
}

TEST(KitDeterminism, TheSameSeedAndInputPlaceEveryObjectTheSameWayEachSecond) {
    const std::vector<std::uint64_t> first = playTrackTwo(20);
    const std::vector<std::uint64_t> second = playTrackTwo(20);
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(first[i], second[i]) << "the runs part after " << i + 1 << " s";
    // The run must actually move things, or equal hashes would prove nothing.
    EXPECT_NE(first.front(), first.back());
}

} // namespace
