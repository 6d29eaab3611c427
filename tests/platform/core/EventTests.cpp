// Subscriber lists: callables under a token sit beside member functions, and each kind of
// unsubscribe removes only its own kind. Connections end their subscription when they go, whichever
// of them and the event goes first.

#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"
#include "support/TestEngine.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include <string>
#include <vector>

namespace {

// Hit ignores the raised value and only counts, so hits is the number of calls this object
// received.
struct Counter {
    int hits = 0;
    void Hit(int) { ++hits; }
};

TEST(Event, CallablesUnderATokenAndMemberFunctionsOfTheSameOwnerAreToldApart) {
    platform::Event<int> e;
    Counter c;
    std::vector<int> seen;
    const void* token = &c; // the same address as the member subscriber
    e.subscribe(&c, &Counter::Hit);
    e.subscribe(token, [&](int v) { seen.push_back(v); });
    e.raise(3);
    // Takes off the callable alone. The member entry at the same address has to stay, so raise(4)
    // brings hits to 2 while seen keeps just the 3.
    e.unsubscribe(token);
    e.raise(4);
    EXPECT_EQ(seen, (std::vector<int>{3}));
    EXPECT_EQ(c.hits, 2);
    e.unsubscribe(&c, &Counter::Hit);
    EXPECT_TRUE(e.empty());
}

// As the first base of Both, this pushes the Counter part away from the start of the object. tag
// lies outside that part, so it stays 0 as long as Hit writes only to its own Counter.
struct Named {
    virtual ~Named() = default;
    int tag = 0;
};
// The counting part is not the first base, so its address differs from the object's.
struct Both : Named, Counter {};

TEST(Event, MemberHandlersReachTheirOwnObjectThroughAnyBaseAndInOrder) {
    platform::Event<int> e;
    Both both;
    Counter plain;
    std::vector<int> order;
    // The pointer is a Both* while Hit belongs to Counter, so the entry has to find the right part
    // by itself. The connection below names the same part by a cast; both entries count, which
    // makes both.hits 2 after one raise.
    e.subscribe(&both, &Counter::Hit);
    e.subscribe(&order, [&](int) { order.push_back(2); });
    e.subscribe(&plain, &Counter::Hit);
    platform::Connection c = e.connect(static_cast<Counter*>(&both), &Counter::Hit);
    e.raise(1);
    EXPECT_EQ(both.hits, 2);
    EXPECT_EQ(plain.hits, 1);
    EXPECT_EQ(both.tag, 0) << "nothing written outside the counting part";
    // Ends the entry made by subscribe; the connection is a separate entry and needs its own
    // disconnect.
    e.unsubscribe(&both, &Counter::Hit);
    c.disconnect();
    e.raise(2);
    EXPECT_EQ(both.hits, 2);
    EXPECT_EQ(plain.hits, 2);
    EXPECT_EQ(order, (std::vector<int>{2, 2}));
}

TEST(Event, HandlersAddedOrRemovedDuringARaiseCountFromTheNextOneThoughTheListHasRoom) {
    platform::Event<int> e;
    Counter late;
    Counter early;
    std::vector<int> seen;
    // Grown and shrunk first, so that the list has room to change in place.
    for (int i = 0; i < 8; ++i)
        e.subscribe(&early, &Counter::Hit);
    // Each call takes off one of the equal entries, so one of the eight is left and early is hit
    // once per raise.
    for (int i = 0; i < 7; ++i)
        e.unsubscribe(&early, &Counter::Hit);
    // Changes the list from within the raise, on the value 1 only. early stands ahead of this
    // handler and has been hit by the time it is taken off; late is added behind and must wait for
    // raise(2).
    e.subscribe(&seen, [&](int v) {
        seen.push_back(v);
        if (v == 1) {
            e.subscribe(&late, &Counter::Hit);
            e.unsubscribe(&early, &Counter::Hit);
        }
    });
    e.raise(1);
    EXPECT_EQ(late.hits, 0) << "subscribed during the raise";
    EXPECT_EQ(early.hits, 1);
    e.raise(2);
    EXPECT_EQ(late.hits, 1);
    EXPECT_EQ(early.hits, 1) << "unsubscribed during the first raise";
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
}

TEST(Event, ARaiseInsideARaiseSeesTheChangesMadeBeforeItBegan) {
    platform::Event<int> e;
    e.reserve(8); // room: every change below is made in place
    std::vector<std::string> seen;
    // Both are declared ahead of the first handler, which captures them by reference. gone is
    // filled before raise(0), added by the handler itself.
    platform::Connection gone;
    platform::Connection added;
    // At depth 0 this ends a later entry, adds a new one and raises again while the outer raise is
    // still under way. The depth check stops the recursion, as the inner raise passes 1.
    platform::Connection first = e.connect([&](int depth) {
        seen.push_back("first" + std::to_string(depth));
        if (depth != 0) return;
        gone.disconnect();
        added = e.connect([&](int d) { seen.push_back("added" + std::to_string(d)); });
        e.raise(1);
    });
    gone = e.connect([&](int depth) { seen.push_back("gone" + std::to_string(depth)); });
    e.raise(0);
    // The inner raise begins after both changes, so it skips gone and reaches added. The outer one
    // began before them, so it still calls gone and does not call added with 0.
    EXPECT_EQ(seen, (std::vector<std::string>{"first0", "first1", "added1", "gone0"}));
    EXPECT_EQ(e.count(), 2u) << "the entry taken off leaves once the raises are over";
    EXPECT_FALSE(gone.connected());
    EXPECT_TRUE(added.connected());
    seen.clear();
    e.raise(2);
    EXPECT_EQ(seen, (std::vector<std::string>{"first2", "added2"}));
}

TEST(Event, AnEventEndedOrEmptiedByItsOwnHandlerFinishesTheRaise) {
    for (const bool destroy : {true, false}) {
        SCOPED_TRACE(destroy ? "destroyed" : "cleared");
        auto e = std::make_unique<platform::Event<>>();
        int after = 0;
        // The handler destroys or empties the event that is calling it. The second handler must
        // still run, so the raise cannot depend on the event object outliving this call.
        e->subscribe(&after, [&] {
            if (destroy)
                e.reset();
            else
                e->clear();
        });
        e->subscribe(&e, [&] { ++after; });
        e->raise();
        EXPECT_EQ(after, 1) << "the list as it stood when the raise began";
        // In the destroyed case e is null here, so only the cleared event can be asked.
        if (!destroy) {
            EXPECT_TRUE(e->empty());
        }
    }
}

TEST(Event, ACopyKeepsItsListWhenTheOriginalChangesUnderARaise) {
    platform::Event<int> original;
    std::vector<int> seen;
    // Only the address serves as the token; the value plays no part.
    const int token = 0;
    original.subscribe(&token, [&](int v) { seen.push_back(v); });
    // Copied while the list holds one handler, so the second subscription reaches original alone.
    platform::Event<int> copy = original;
    original.subscribe(&seen, [&](int v) {
        original.unsubscribe(&token);
        seen.push_back(10 + v);
    });
    original.raise(1);
    copy.raise(2);
    original.raise(3);
    // raise(1) runs both handlers, 1 then 11, though the second takes the first off. The copy
    // still has the first and adds 2; original is left with the second and adds 13.
    EXPECT_EQ(seen, (std::vector<int>{1, 11, 2, 13}));
    EXPECT_EQ(copy.count(), 1u);
}

TEST(EventConnection, EndsWhenDestroyedDisconnectedOrReplaced) {
    platform::Event<int> e;
    std::vector<int> seen;
    {
        platform::Connection scoped = e.connect([&](int v) { seen.push_back(v); });
        EXPECT_TRUE(scoped.connected());
        e.raise(1);
    }
    e.raise(2); // the scope ended it

    platform::Connection c = e.connect([&](int v) { seen.push_back(10 + v); });
    e.raise(3);
    c = e.connect([&](int v) { seen.push_back(20 + v); }); // the old one ends on reassignment
    e.raise(4);
    c.disconnect();
    EXPECT_FALSE(c.connected());
    e.raise(5);
    // raise(2) and raise(5) find no handler and add nothing. 24 without a 14 shows that the
    // replaced handler was gone by raise(4).
    EXPECT_EQ(seen, (std::vector<int>{1, 13, 24}));
    EXPECT_TRUE(e.empty());
}

TEST(EventConnection, OutlivingItsEventIsHarmless) {
    platform::Connection c;
    {
        platform::Event<int> e;
        c = e.connect([](int) {});
        EXPECT_EQ(e.count(), 1u);
    }
    EXPECT_FALSE(c.connected());
    c.disconnect(); // the event is gone: nothing to reach (the address sanitizer would object)
}

TEST(EventConnection, HandToHandUnsubscribesLeaveConnectionsAlone) {
    platform::Event<int> e;
    Counter held;
    platform::Connection c = e.connect(&held, &Counter::Hit);
    e.subscribe(&held, &Counter::Hit);
    e.unsubscribe(&held, &Counter::Hit); // removes the hand-made entry, though it came later
    e.unsubscribe(&held, &Counter::Hit); // and nothing more
    e.raise(1);
    // Two entries had the same owner and method; after two unsubscribes by hand the connection's
    // entry is the one left.
    EXPECT_EQ(held.hits, 1);
    EXPECT_TRUE(c.connected());
    e.unsubscribeAll(&held); // an owner going away still takes everything of its own
    EXPECT_FALSE(c.connected());
}

TEST(EventConnection, EndedDuringARaiseCountsFromTheNextOne) {
    platform::Event<> e;
    int first = 0;
    int second = 0;
    platform::Connection b;
    platform::Connection a = e.connect([&] {
        ++first;
        b.disconnect();
    });
    b = e.connect([&] { ++second; });
    // b stands behind a, so a ends it before its turn has come. It is called in this raise all the
    // same and is missing from the next.
    e.raise(); // b was on the list when the raise began
    e.raise();
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 1);
}

TEST(EventConnection, FollowsItsEventWhenTheEventMoves) {
    // The optional lets the moved-from event be destroyed early, so the connection has to find its
    // entry in the new event.
    std::optional<platform::Event<int>> source(std::in_place);
    int hits = 0;
    platform::Connection c = source->connect([&](int) { ++hits; });
    platform::Event<int> moved = std::move(*source);
    source.reset();
    moved.raise(1);
    EXPECT_TRUE(c.connected());
    c.disconnect();
    moved.raise(2);
    EXPECT_EQ(hits, 1);
    EXPECT_TRUE(moved.empty());

    // Taken while moved has no handlers, so it stays empty when moved gains one below.
    platform::Event<int> copy = moved;
    platform::Connection d = moved.connect([&](int) { ++hits; });
    platform::Event<int> copyWithEntry = moved; // the copy shares no connection
    d.disconnect();
    copyWithEntry.raise(3);
    moved.raise(4);
    // d ended only the entry in moved. The copied handler still runs on raise(3) and takes hits
    // from 1 to 2; raise(4) adds nothing.
    EXPECT_EQ(hits, 2);
    EXPECT_TRUE(copy.empty());
}

// Holds its connection as a member, so destroying the component ends the subscription without a
// removal hook. hits points outside the component, so the count can be read after it is gone.
struct Listener : platform::Component {
    platform::Connection connection;
    int* hits = nullptr;
    void Heard(int) { ++*hits; }
};

TEST(EventConnection, AMemberConnectionEndsWithItsRemovedComponent) {
    testing_support::TestEngine t;
    platform::Event<int> e;
    int hits = 0;
    platform::GameObject& o = t->createObject("listener");
    auto& listener = o.addComponent<Listener>();
    listener.hits = &hits;
    listener.connection = e.connect(&listener, &Listener::Heard);
    e.raise(1);
    t->destroy(listener);
    // destroy only marks the listener; this frame carries out the removal and ends the member
    // connection with it.
    t.frames(1);
    EXPECT_EQ(o.getComponent<Listener>(), nullptr);
    EXPECT_TRUE(e.empty());
    e.raise(2); // would reach freed memory if the entry were still there
    EXPECT_EQ(hits, 1);
}

// Removed together: the first one's removal hook comes before the second one's, which raises.
struct KeptListener : platform::Component {
    platform::Event<>* event = nullptr;
    int* hits = nullptr;
    // Uses event at once, so the field must be set before the object becomes active. keepConnected
    // hands the connection over to the component, which ends it after its own removal hook.
    void awake() override { keepConnected(event->connect(this, &KeptListener::Heard)); }
    void Heard() { ++*hits; }
};
// A listener still subscribed when this hook runs would be hit a second time.
struct RaiserOnRemoval : platform::Component {
    platform::Event<>* event = nullptr;
    void onDestroy() override { event->raise(); }
};

TEST(EventConnection, AKeptConnectionEndsRightAfterTheRemovalHook) {
    // The two components go in the same frame either way, through their object or one by one.
    for (const bool wholeObject : {true, false}) {
        SCOPED_TRACE(wholeObject ? "object removed" : "components removed");
        testing_support::TestEngine t;
        platform::Event<> e;
        int hits = 0;
        platform::GameObject& o = t->createObject("pair");
        o.setActive(false); // awake waits for the fields
        auto& listener = o.addComponent<KeptListener>();
        listener.event = &e;
        listener.hits = &hits;
        auto& raiser = o.addComponent<RaiserOnRemoval>();
        raiser.event = &e;
        o.setActive(true);
        e.raise();
        EXPECT_EQ(hits, 1);
        if (wholeObject) {
            t->destroy(o);
        } else {
            t->destroy(listener);
            t->destroy(raiser);
        }
        t.frames(1);
        EXPECT_EQ(hits, 1);
        EXPECT_TRUE(e.empty());
    }
}

} // namespace
