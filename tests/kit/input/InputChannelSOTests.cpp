// The input channel: open subscriber lists raised in subscription order over the list as it stood
// when the raise began.

#include "kit/input/InputChannelSO.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Vantor::DataAssets::InputChannelSO;

struct Listener {
    std::vector<std::string>* log;
    std::string name;
    void OnDown() { log->push_back(name); }
};

TEST(InputChannelSO, RaisesInOrderAndChangesDuringARaiseCountFromTheNextOne) {
    InputChannelSO channel;
    std::vector<std::string> log;
    const void* token = &log;
    Listener a{&log, "a"}, b{&log, "b"}, late{&log, "late"};
    channel.PointerDown.subscribe(&a, &Listener::OnDown);
    channel.PointerDown.subscribe(&b, &Listener::OnDown);
    channel.PointerDown.subscribe(token, [&] {
        // Unsubscribing b and subscribing late inside the raise: b still hears this one.
        channel.PointerDown.unsubscribe(&b, &Listener::OnDown);
        channel.PointerDown.subscribe(&late, &Listener::OnDown);
    });
    channel.PointerDown.subscribe(&b, &Listener::OnDown);
    channel.OnPointerDown();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "b"}));
    log.clear();
    // Unsubscribing removed the last matching entry, so the first b stays.
    channel.PointerDown.unsubscribe(token);
    channel.OnPointerDown();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "late"}));
}

TEST(InputChannelSO, EachEventCarriesItsPayloadAndAnEmptyListIsHarmless) {
    InputChannelSO channel;
    channel.OnJoystickUpdated({1, 0});
    channel.OnTapped();
    std::vector<std::string> log;
    const void* token = &log;
    channel.JoystickUpdated.subscribe(token, [&](platform::Vec2 v) { log.push_back(std::to_string(v.x)); });
    channel.SetActiveInput.subscribe(token, [&](bool on) { log.push_back(on ? "on" : "off"); });
    channel.PointerUp.subscribe(token, [&] { log.push_back("up"); });
    channel.Tapped.subscribe(token, [&] { log.push_back("tap"); });
    channel.OnJoystickUpdated({0.5f, 0});
    channel.OnSetActiveInput(false);
    channel.OnPointerUp();
    channel.OnTapped();
    EXPECT_EQ(log, (std::vector<std::string>{"0.500000", "off", "up", "tap"}));
}

} // namespace
