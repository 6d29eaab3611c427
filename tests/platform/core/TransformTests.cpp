#include "support/TestEngine.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string_view>

using namespace platform;
using testing_support::TestEngine;

namespace {
void expectVec(const Vec3& a, const Vec3& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
} // namespace

TEST(EulerAngles, ReadBackInTheEngineConvention) {
    struct Case {
        Vec3 set;
        Vec3 read;
    };
    const Case cases[] = {
        {{90, 0, 0}, {90, 0, 0}},     {{270, 0, 0}, {270, 0, 0}},   {{-90, 0, 0}, {270, 0, 0}},
        {{180, 0, 0}, {0, 180, 180}}, {{0, 90, 0}, {0, 90, 0}},     {{0, -45, 0}, {0, 315, 0}},
        {{0, 0, 30}, {0, 0, 30}},     {{10, 20, 30}, {10, 20, 30}}, {{350, 200, 5}, {350, 200, 5}},
        {{45, 360, 720}, {45, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(math::toString(c.set));
        expectVec(math::toEuler(math::fromEuler(c.set)), c.read, 2e-3f);
    }
}

TEST(EulerAngles, HeadingAndAxisConventions) {
    // Heading 0 faces +z, 90 faces +x; 90 about x looks down; z rolls right towards up.
    expectVec(math::fromEuler({0, 90, 0}) * math::kForward, {1, 0, 0});
    expectVec(math::fromEuler({90, 0, 0}) * math::kForward, {0, -1, 0});
    expectVec(math::fromEuler({0, 0, 90}) * math::kRight, {0, 1, 0});
    // z first, then x, then y.
    const Quat q = math::fromEuler({30, 40, 50});
    const Quat expected = math::angleAxis(40, math::kUp) * math::angleAxis(30, math::kRight) *
                          math::angleAxis(50, math::kForward);
    EXPECT_NEAR(std::abs(glm::dot(q, expected)), 1.0f, 1e-6f);
    expectVec(math::lookRotation({1, 0, 0}) * math::kForward, {1, 0, 0});
    expectVec(math::toEuler(math::lookRotation({1, 0, 0})), {0, 90, 0});
}

TEST(Transforms, ReparentingKeepsWorldPlacementOrLocal) {
    TestEngine t;
    GameObject& parent = t->createObject("Parent");
    parent.transform().setPosition({10, 0, 0});
    parent.transform().setEulerAngles({0, 90, 0});
    parent.transform().setLocalScale({2, 2, 2});

    GameObject& kept = t->createObject("Kept");
    kept.transform().setPosition({1, 2, 3});
    kept.transform().setParent(&parent.transform(), true);
    expectVec(kept.transform().position(), {1, 2, 3});
    expectVec(kept.transform().lossyScale(), {1, 1, 1});
    EXPECT_EQ(kept.parent(), &parent);

    GameObject& local = t->createObject("Local");
    local.transform().setPosition({1, 0, 0});
    local.transform().setParent(&parent.transform(), false);
    expectVec(local.transform().localPosition(), {1, 0, 0});
    // One unit along the parent's x, which faces -z after the turn, doubled by its scale.
    expectVec(local.transform().position(), {10, 0, -2});

    // Moving the parent moves both children.
    parent.transform().setPosition({0, 5, 0});
    expectVec(local.transform().position(), {0, 5, -2});
    expectVec(kept.transform().position(),
              parent.transform().transformPoint(kept.transform().localPosition()));

    // Back to the root with the world placement kept.
    local.transform().setParent(nullptr, true);
    expectVec(local.transform().position(), {0, 5, -2});
    EXPECT_EQ(local.parent(), nullptr);
}

TEST(Transforms, DirectionsPointsAndOwnAxisRotation) {
    TestEngine t;
    GameObject& o = t->createObject("O");
    o.transform().setEulerAngles({0, 90, 0});
    expectVec(o.transform().forward(), {1, 0, 0});
    expectVec(o.transform().right(), {0, 0, -1});
    expectVec(o.transform().up(), {0, 1, 0});
    o.transform().setPosition({1, 1, 1});
    expectVec(o.transform().transformPoint({0, 0, 2}), {3, 1, 1});
    expectVec(o.transform().inverseTransformPoint({3, 1, 1}), {0, 0, 2});
    expectVec(o.transform().inverseTransformDirection({1, 0, 0}), {0, 0, 1});
    // Turning about its own x after the heading pitches it down along its own forward.
    o.transform().rotate(Vec3{90, 0, 0}, Space::Self);
    expectVec(o.transform().forward(), {0, -1, 0});
    expectVec(o.transform().eulerAngles(), {90, 90, 0});
}

TEST(Transforms, FindsChildrenByPath) {
    TestEngine t;
    GameObject& a = t->createObject("A");
    GameObject& b = t->createObject("B", &a.transform());
    GameObject& c = t->createObject("C", &b.transform());
    EXPECT_EQ(a.transform().find("B/C"), &c.transform());
    EXPECT_EQ(a.transform().find("B/X"), nullptr);
    EXPECT_EQ(c.path(), "A/B/C");
    EXPECT_EQ(&c.transform().root(), &a.transform());

    // Written over a reused string: a longer earlier path leaves nothing behind, a root has no slash.
    std::string reused = "Something/much/longer/than/any/of/these";
    c.writePath(reused);
    EXPECT_EQ(reused, "A/B/C");
    a.writePath(reused);
    EXPECT_EQ(reused, "A");
}

// Physics and rendering keep a transform's version and skip it while it reads the same, so every
// change above it must show, even one made while its world values are still to be recomputed, and
// nothing else may.
TEST(Transforms, VersionMovesWithEveryChangeOnTheWayToTheRootAndOnlyThen) {
    TestEngine t;
    GameObject& top = t->createObject("Top");
    GameObject& mid = t->createObject("Mid");
    GameObject& other = t->createObject("Other");
    GameObject& leaf = t->createObject("Leaf");
    mid.transform().setParent(&top.transform());
    other.transform().setParent(&top.transform());
    leaf.transform().setParent(&mid.transform());
    leaf.transform().setLocalPosition({1, 0, 0});
    Transform& l = leaf.transform();

    struct Case {
        const char* what;
        std::function<void()> change;
        bool readBetween; ///< read the leaf's world values before the change
    };
    const Case cases[] = {
        {"own position",
         [&] {
             l.setLocalPosition({2, 0, 0});
         },
         true},
        {"parent",
         [&] {
             mid.transform().setLocalPosition({0, 1, 0});
         },
         true},
        {"grandparent",
         [&] {
             top.transform().setPosition({0, 0, 5});
         },
         true},
        {"grandparent again, leaf unread",
         [&] {
             top.transform().setPosition({0, 0, 7});
         },
         false},
        {"parent then grandparent, leaf unread",
         [&] {
             mid.transform().setLocalScale({2, 2, 2});
             top.transform().setLocalEulerAngles({0, 90, 0});
         },
         false},
        {"re-parented to a sibling of its parent", [&] { l.setParent(&other.transform(), false); }, true},
        {"back under its first parent", [&] { l.setParent(&mid.transform(), false); }, false},
        {"a sibling of the parent moves: no change",
         [&] {
             other.transform().setLocalPosition({3, 3, 3});
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.readBetween) (void)l.position();
        const std::uint64_t before = l.version();
        const Vec3 worldBefore = l.position();
        EXPECT_EQ(l.version(), before) << "reading changed the version";
        c.change();
        const Vec3 expected = Vec3(l.parent()->localToWorldMatrix() * Vec4(l.localPosition(), 1));
        expectVec(l.position(), expected, 1e-5f);
        if (std::string_view(c.what).ends_with("no change")) {
            EXPECT_EQ(l.version(), before);
            expectVec(l.position(), worldBefore, 0);
        } else {
            EXPECT_NE(l.version(), before);
        }
    }
}

// World matrices feed physics, so a chain must give the very bits of the plain matrix products
// (translation times rotation times scale, parent times child): a product summed in another order
// moves bodies by an ulp and changes what collides.
TEST(Transforms, WorldMatricesAreThePlainProductsBitForBit) {
    TestEngine t;
    struct Placement {
        Vec3 position, euler, scale;
    };
    const Placement chain[] = {
        {{3.7f, -1.25f, 10.1f}, {12.5f, 33.3f, -7.1f}, {1.3f, 0.7f, 2.1f}},
        {{-0.3f, 0.81f, 0.05f}, {-71.2f, 5.5f, 180.3f}, {0.44f, 0.29f, 0.38f}},
        {{0.011f, 1.24f, -0.17f}, {0.1f, -123.4f, 45.6f}, {-1, 3.3f, 0.07f}},
    };
    Transform* parent = nullptr;
    Mat4 expected(1);
    for (const Placement& p : chain) {
        GameObject& o = t->createObject("Link");
        Transform& tr = o.transform();
        if (parent) tr.setParent(parent, false);
        tr.setLocalPosition(p.position);
        tr.setLocalEulerAngles(p.euler);
        tr.setLocalScale(p.scale);
        const Mat4 local = glm::translate(Mat4(1), tr.localPosition()) * glm::mat4_cast(tr.localRotation()) *
                           glm::scale(Mat4(1), tr.localScale());
        expected = parent ? expected * local : local;
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                EXPECT_EQ(tr.localToWorldMatrix()[c][r], expected[c][r])
                    << "link " << (parent ? "child" : "root") << " [" << c << "][" << r << "]";
        EXPECT_EQ(tr.position(), Vec3(expected[3]));
        parent = &tr;
    }
}

// Matrices brought up to date four at a time (as the render gather does for moved objects) must be
// the very bits each gets alone, and the plain products' values, whatever the batch holds: roots,
// children whose parent sits in the same batch (before or after them), odd rotations and scales
// (negative and zero ones, a rotation with negative zeros), and batches of any size.
TEST(Transforms, WorldMatricesBroughtUpToDateTogetherAreTheSameBits) {
    TestEngine t;
    struct Placement {
        Vec3 position;
        Quat rotation;
        Vec3 scale;
        int parent; ///< index into the list, or -1
    };
    const Placement placements[] = {
        {{3.7f, -1.25f, 10.1f}, math::fromEuler({12.5f, 33.3f, -7.1f}), {1.3f, 0.7f, 2.1f}, -1},
        {{-0.3f, 0.81f, 0.05f}, math::fromEuler({-71.2f, 5.5f, 180.3f}), {-0.44f, 0.29f, 0.38f}, 0},
        {{0, 0, 0}, Quat(-1, -0.0f, 0, -0.0f), {1, 1, 1}, -1},
        {{0.011f, 1.24f, -0.17f}, math::fromEuler({0.1f, -123.4f, 45.6f}), {-1, 3.3f, 0.07f}, 4},
        {{5, -6, 7}, math::fromEuler({90, 0, 0}), {0, 2, -0.5f}, -1},
        {{1e4f, -2e-3f, 3}, Quat(0.5f, -0.5f, 0.5f, -0.5f), {1e-3f, 7, 1}, 1},
    };
    const auto build = [&] {
        std::vector<Transform*> ts;
        for (std::size_t i = 0; i < std::size(placements); ++i)
            ts.push_back(&t->createObject("Link").transform());
        for (std::size_t i = 0; i < ts.size(); ++i) {
            const Placement& p = placements[i];
            if (p.parent >= 0) ts[i]->setParent(ts[static_cast<std::size_t>(p.parent)], false);
            ts[i]->setLocalRotation(p.rotation);
            ts[i]->setLocalScale(p.scale);
        }
        return ts;
    };
    const std::vector<Transform*> together = build(), alone = build();
    const std::function<Mat4(const Transform&)> plain = [&](const Transform& x) {
        const Mat4 local = glm::translate(Mat4(1), x.localPosition()) * glm::mat4_cast(x.localRotation()) *
                           glm::scale(Mat4(1), x.localScale());
        return x.parent() ? plain(*x.parent()) * local : local;
    };
    for (std::size_t batch = 1; batch <= 4; ++batch) {
        // Every link moves, so all of them are out of date; one set is brought up in batches.
        for (const std::vector<Transform*>* set : {&together, &alone})
            for (std::size_t i = 0; i < set->size(); ++i)
                (*set)[i]->setLocalPosition(placements[i].position + Vec3(0.25f * float(batch), 0, 0));
        for (std::size_t at = 0; at < together.size(); at += batch) {
            std::vector<const Transform*> some(
                together.begin() + static_cast<std::ptrdiff_t>(at),
                together.begin() + static_cast<std::ptrdiff_t>(std::min(together.size(), at + batch)));
            Transform::updateWorlds(some.data(), some.size());
        }
        for (std::size_t i = 0; i < together.size(); ++i) {
            const Mat4& got = together[i]->localToWorldMatrix();
            EXPECT_EQ(std::memcmp(&got, &alone[i]->localToWorldMatrix(), sizeof got), 0)
                << "link " << i << " in batches of " << batch;
            EXPECT_EQ(together[i]->position(), alone[i]->position());
            const Mat4 expected = plain(*together[i]);
            for (int c = 0; c < 4; ++c)
                for (int r = 0; r < 4; ++r)
                    EXPECT_EQ(got[c][r], expected[c][r]) << "link " << i << " [" << c << "][" << r << "]";
        }
    }
}
