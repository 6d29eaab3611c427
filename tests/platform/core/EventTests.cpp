// Subscriber lists: callables under a token sit beside member functions, and each kind of
// unsubscribe removes only its own kind.

#include "platform/core/Event.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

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
    e.unsubscribe(token);
    e.raise(4);
    EXPECT_EQ(seen, (std::vector<int>{3}));
    EXPECT_EQ(c.hits, 2);
    e.unsubscribe(&c, &Counter::Hit);
    EXPECT_TRUE(e.empty());
}

} // namespace
