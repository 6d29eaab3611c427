/*
 * Checks a label that counts in single steps from the number it shows to the crowd's new size. A
 * change travels from the manager's PopulationChanged event to the monitor, which starts a tween,
 * and from there to the label's text. CountScene builds that chain and samples the label once a
 * frame, so a test can compare the whole run of numbers and not just the last. Other tests disturb
 * the chain: a stack hit that raises no event, a label or manager that is destroyed, and a monitor
 * that is switched off.
 */
#include "kit/CrowdScene.hpp"

#include "kit/population/StackManager.hpp"
#include "kit/screens/PopulationCountMonitor.hpp"
#include "platform/tween/TweenManager.hpp"
#include "platform/ui/Text.hpp"

#include <string>
#include <vector>

namespace {

using namespace kit_test;
using Vantor::Monitors::PopulationCountMonitor;

/// A crowd and a population monitor writing to a UI label.
struct CountScene {
    CountScene() {
        crowd = &s.crowd(s.object("Runner", {0, 1, 0}, kRunnerLayer), kAllyMember, 20, 0);
        platform::GameObject& o = s.object("Counter", {0, 0, 0});
        // The monitor subscribes when it is enabled, so its object stays inactive until the
        // manager and label are set.
        o.setActive(false);
        label = &o.addComponent<platform::Text>();
        label->text = "scene text";
        monitor = &o.addComponent<PopulationCountMonitor>();
        monitor->_populationManagerBase = crowd;
        monitor->_monitorText = label;
        o.setActive(true);
    }
    /// Runs `seconds` and returns the label's values, each one once, in the order they appeared.
    std::vector<std::string> watch(float seconds) {
        std::vector<std::string> seen;
        // Adding a half before the cast rounds to the nearest frame, so a quotient such as 11.9999
        // still gives 12. With a step of 1/60 s, 0.52 s comes to 31 frames.
        const int frames = static_cast<int>(seconds / s->time().fixedDeltaTime + 0.5f);
        for (int i = 0; i < frames; ++i) {
            s.frames(1);
            // Only the entry before is compared, so a number that came back after a different one
            // would be listed again.
            if (seen.empty() || seen.back() != label->text) seen.push_back(label->text);
        }
        return seen;
    }

    CrowdScene s;
    CrowdManager* crowd = nullptr;
    platform::Text* label = nullptr;
    PopulationCountMonitor* monitor = nullptr;
};

using Labels = std::vector<std::string>;

TEST(PopulationCountMonitor, CountsToEachChangeAndRestartsFromTheNumberShown) {
    CountScene c;
    EXPECT_EQ(c.watch(0.2f), Labels{"scene text"}) << "nothing is written before the first change";
    c.crowd->AddPopulation(10);
    EXPECT_EQ(c.watch(1).back(), "10");

    c.crowd->AddPopulation(-6);
    // The list begins with the old 10, which is still up when the first frame is sampled, and ends
    // with 10 - 6 = 4. The count is over within 0.52 s.
    EXPECT_EQ(c.watch(0.52f), (Labels{"10", "9", "8", "7", "6", "5", "4"}));

    c.crowd->AddPopulation(6);
    // A tenth of a second leaves the count from 4 to 10 unfinished, so the next change interrupts
    // it.
    const Labels rising = c.watch(0.1f);
    ASSERT_FALSE(rising.empty());
    const std::string interrupted = rising.back();
    ASSERT_NE(interrupted, "10") << "still counting";
    // The crowd goes from 10 to 2 while the label shows less than 10. A count that started from
    // the old target would jump up first and fail the check on the front entry.
    c.crowd->AddPopulation(-8);
    const Labels falling = c.watch(0.52f);
    EXPECT_EQ(falling.front(), interrupted) << "the new count starts from the last number shown";
    EXPECT_EQ(falling.back(), "2");
    for (std::size_t i = 1; i < falling.size(); ++i)
        EXPECT_EQ(std::stoi(falling[i]), std::stoi(falling[i - 1]) - 1) << "one integer at a time";
}

TEST(PopulationCountMonitor, EveryCountReusesTheTweenStorageOfTheLast) {
    // The crowd is empty, so the monitor's counts are the only tweens; a battle starts one per loss.
    CountScene c;
    const auto& tweens = *c.s->subsystem<platform::TweenManager>();
    for (int count : {5, 2, 7, 6}) {
        SCOPED_TRACE(count);
        // Raising the event by hand gives the monitor a number without spawning members. The 0.6 s
        // that follow let each count end, so its tweener is back in the pool before the next one
        // starts.
        c.crowd->PopulationChanged.raise(count);
        EXPECT_EQ(c.watch(0.6f).back(), std::to_string(count));
        EXPECT_EQ(tweens.storageCount(), 1);
        EXPECT_EQ(tweens.pooledTweeners(), 1);
    }
}

TEST(PopulationCountMonitor, OnAStackASingleHitKeepsTheNumberUntilTheNextChange) {
    CrowdScene s;
    platform::GameObject& runner = s.object("Stack Runner", {0, 1, 0});
    auto& stack = runner.addComponent<Vantor::PopulationManagers::StackManager>();
    stack.maxPopulationCount = 8;
    stack.populatedEntityPrefab = s->assets().load<platform::Template>("kit/population/stack_item.json");
    stack.instantiateRoot = &s->createObject("Items");
    stack.Initialize();
    platform::GameObject& o = s.object("Counter", {0, 0, 0});
    o.setActive(false);
    auto& label = o.addComponent<platform::Text>();
    auto& monitor = o.addComponent<PopulationCountMonitor>();
    monitor._populationManagerBase = &stack;
    monitor._monitorText = &label;
    o.setActive(true);

    stack.AddPopulation(5);
    s.seconds(0.6f);
    EXPECT_EQ(label.text, "5");
    // Index 3 is the fourth of five items, so it and the one above it go and three remain. The
    // label goes on showing 5.
    stack.Depopulate(*stack.ShownPopulatedEntities()[3]); // knocks off the last two
    s.seconds(0.6f);
    EXPECT_EQ(label.text, "5");
    // 3 + 1 = 4 is raised as the new size, so the label moves down from 5 although an item was
    // added.
    stack.AddPopulation(1);
    s.seconds(0.6f);
    EXPECT_EQ(label.text, "4");
}

TEST(PopulationCountMonitor, NeverCallsIntoARemovedManagerOrLabel) {
    CountScene c;
    c.crowd->AddPopulation(5);
    c.s.frames(3);
    // Only the Text component goes. Its object and the monitor on it live on, which keeps the
    // running count alive.
    c.s->destroy(static_cast<platform::Component&>(*c.label));
    c.s.frames(30); // the running count outlives its label
    EXPECT_EQ(c.monitor->_previousCount, 5) << "the count ran to its end without a label to write";
    EXPECT_FALSE(c.monitor->_monitorText);
    c.s->destroy(c.crowd->gameObject());
    c.s.frames(1);
    c.monitor->setEnabled(false); // ending a subscription to a manager that is gone
    c.monitor->setEnabled(true);
    EXPECT_FALSE(c.monitor->_populationManagerBase);
    EXPECT_EQ(c.monitor->_previousCount, 5);
    // A Ref turns null when its object is destroyed, which a plain pointer could not show.
    platform::Ref<platform::GameObject> counter = &c.monitor->gameObject();
    c.s->destroy(c.monitor->gameObject());
    c.s.frames(2);
    EXPECT_FALSE(counter);
}

TEST(PopulationCountMonitor, StopsListeningWhileDisabled) {
    CountScene c;
    c.monitor->setEnabled(false);
    c.crowd->AddPopulation(3);
    EXPECT_EQ(c.watch(1).back(), "scene text");
    c.monitor->setEnabled(true);
    // The three members added while the monitor was off are included in the 4, because the event
    // carries the crowd's size and not the difference.
    c.crowd->AddPopulation(1);
    EXPECT_EQ(c.watch(1).back(), "4");
}

} // namespace
