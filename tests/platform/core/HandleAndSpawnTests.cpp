/*
 * Exercises object handles and spawned copies on a running engine. A handle keeps reading its
 * object until the deferred removal at the end of a frame and reads empty from then on, while a
 * copied tree has its inner references turned to the copy. Holder serves both halves, since it
 * carries a reference to an object, one to another component and a plain value. The removal tests
 * call destroy and then run a frame to have it carried out; the spawning tests register Holder by
 * name before they copy.
 */
#include "support/TestEngine.hpp"

#include <gtest/gtest.h>

using namespace platform;
using testing_support::TestEngine;

namespace {
class Holder : public Component {
public:
    Ref<GameObject> target;
    Ref<Holder> peer;
    int value = 0;
    // The names tie a file's fields to these members; the spawning tests read the values back from
    // the copies.
    static void reflect(TypeBuilder<Holder>& t) {
        t.field("target", &Holder::target).field("peer", &Holder::peer).field("value", &Holder::value);
    }
};
} // namespace

TEST(Handles, ReadEmptyAfterRemovalAtTheEndOfTheFrameNotBefore) {
    TestEngine t;
    GameObject& o = t->createObject("Doomed");
    Holder& h = o.addComponent<Holder>();
    Ref<GameObject> ro = &o;
    Ref<Holder> rh = &h;
    t->destroy(o);
    EXPECT_TRUE(ro) << "removal is deferred";
    EXPECT_TRUE(rh);
    EXPECT_TRUE(o.isRemovalPending());
    t.frames(1);
    EXPECT_FALSE(ro);
    EXPECT_FALSE(rh);
    EXPECT_EQ(ro.get(), nullptr);
    // A new object may take the same slot; the old handle still reads empty.
    GameObject& other = t->createObject("Other");
    EXPECT_FALSE(ro);
    EXPECT_NE(Ref<GameObject>(&other), ro);
}

TEST(Handles, RemovingAComponentLeavesItsObject) {
    TestEngine t;
    GameObject& o = t->createObject("O");
    Holder& h = o.addComponent<Holder>();
    Ref<Holder> rh = &h;
    t->destroy(h);
    EXPECT_EQ(o.getComponent<Holder>(), nullptr) << "a component being removed is not found any more";
    t.frames(1);
    EXPECT_FALSE(rh);
    // Only the component was freed. Its object lives on and can still be used through o.
    EXPECT_TRUE(o.components().empty());
}

TEST(Handles, AHandleFromAnEngineThatIsGoneNeverMatches) {
    Ref<GameObject> stale;
    {
        TestEngine first;
        // Each engine creates one object, so a handle that went by position alone could match the
        // object of the second engine.
        stale = &first->createObject("Old");
    }
    TestEngine second;
    second->createObject("New");
    EXPECT_FALSE(stale);
}

TEST(Spawning, CopyPointsInnerReferencesAtTheCopyAndKeepsOuterOnes) {
    TestEngine t;
    t->registry().component<Holder>("Holder");
    GameObject& outside = t->createObject("Outside");
    GameObject& root = t->createObject("Root");
    GameObject& child = t->createObject("Child", &root.transform());
    Holder& a = root.addComponent<Holder>();
    Holder& b = child.addComponent<Holder>();
    // The references run down the tree (a to the child and to b), back up (b to a) and out of it
    // (b to outside). The copy has to redirect three of them and leave the fourth.
    a.target = &child;
    a.peer = &b;
    a.value = 7;
    b.target = &outside;
    b.peer = &a;
    root.transform().setPosition({1, 2, 3});

    GameObject& copy = t->instantiate(root);
    ASSERT_NE(&copy, &root);
    Holder* ca = copy.getComponent<Holder>();
    // root has a single child, so child(0) of the copy is the counterpart of child.
    GameObject* cchild = &copy.transform().child(0)->gameObject();
    Holder* cb = cchild->getComponent<Holder>();
    ASSERT_TRUE(ca && cb);
    EXPECT_EQ(ca->value, 7);
    EXPECT_EQ(ca->target.get(), cchild);
    EXPECT_EQ(ca->peer.get(), cb);
    EXPECT_EQ(cb->peer.get(), ca);
    EXPECT_EQ(cb->target.get(), &outside) << "a reference out of the subtree stays";
    EXPECT_EQ(copy.transform().position(), Vec3(1, 2, 3));
    EXPECT_EQ(cchild->name(), "Child");
}

TEST(Spawning, TemplateInstancesAreIndependentCopies) {
    TestEngine t(testing_support::fixturesDir());
    t->registry().component<Holder>("Holder");
    Template* tpl = t->assets().load<Template>("core/holder_pair.json");
    ASSERT_NE(tpl, nullptr);
    GameObject& one = t->instantiate(*tpl, {5, 0, 0}, math::identity());
    GameObject& two = t->instantiate(*tpl, {-5, 0, 0}, math::identity());
    Holder* h1 = one.getComponent<Holder>();
    Holder* h2 = two.getComponent<Holder>();
    ASSERT_TRUE(h1 && h2);
    EXPECT_EQ(h1->target.get(), &one.transform().child(0)->gameObject());
    EXPECT_EQ(h2->target.get(), &two.transform().child(0)->gameObject());
    h1->value = 99;
    // The default of value is 0, so the 3 came with the template, and setting 99 on the other
    // instance did not reach it.
    EXPECT_EQ(h2->value, 3);
    EXPECT_EQ(one.transform().position().x, 5.0f);
    EXPECT_FALSE(tpl->root().activeInHierarchy()) << "the stored tree never runs";
}
