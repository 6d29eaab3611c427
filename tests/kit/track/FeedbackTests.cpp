// The pieces that let the player see and hear what the kit does: sounds for collections, losses,
// levels and traps, the 3D count label and breaking targets.
#include "kit/track/TrackFixture.hpp"

#include "kit/collectables/Collectable.hpp"
#include "kit/modifiers/TransformationModifier.hpp"
#include "kit/population/PopulatedEntity.hpp"
#include "kit/population/StackManager.hpp"
#include "kit/track/BreakFeedback.hpp"
#include "kit/track/CollectFeedback.hpp"
#include "kit/track/PopulationFeedback.hpp"
#include "kit/track/PopulationLabel.hpp"
#include "kit/track/TransformationFeedback.hpp"
#include "kit/track/TriggerFeedback.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/render/ParticleSystem.hpp"
#include "platform/render/RenderModule.hpp"
#include "platform/render/TextMesh.hpp"

#include <gtest/gtest.h>

using namespace platform;
using kit_track_test::TrackFixture;
using Vantor::PopulatedEntity::PopulatedEntity;

namespace {

// Adds a component to an object that is switched on only once the component is set up, the way a
// scene file wakes its objects.
template <class T, class F>
T& wired(TrackFixture& f, const std::string& name, F setUp) {
    GameObject& o = f->createObject(name);
    o.setActive(false);
    T& c = o.addComponent<T>();
    // setUp runs while the object is inactive, so whatever T does on waking finds its fields
    // filled in.
    setUp(c);
    o.setActive(true);
    return c;
}

TEST(PopulationFeedback, GainsAndLossesSoundApartAndTheLastLossEmptiesTheCrowd) {
    TrackFixture f;
    // Four members are shown out of a pool of twenty. The gain of three below makes seven, the
    // number of losses in the loop.
    auto& crowd = f.crowd(20, 4);
    int emptied = 0;
    auto& feedback = wired<Vantor::PopulationFeedback>(f, "Feedback", [&](Vantor::PopulationFeedback& p) {
        p._populationManager = &crowd;
        p._gainSound = &f.sound("Gain");
        p._lossSound = &f.sound("Loss");
    });
    feedback.OnEmptied.listeners.subscribe(&emptied, Event<>::Handler([&] { ++emptied; }));

    crowd.AddPopulation(3);
    EXPECT_EQ(f.plays("Gain"), 1);
    EXPECT_EQ(f.plays("Loss"), 0);
    f.frames(6);
    // Members lost one by one (a battle): the manager's own OnLastEntityDied never comes.
    int lastDied = 0;
    crowd.OnLastEntityDied.listeners.subscribe(&lastDied, Event<>::Handler([&] { ++lastDied; }));
    // The first loss is heard alone and followed by six frames, 0.1 s. The other six fall within a
    // single frame and share one sound, so seven losses make two plays.
    for (int i = 0; i < 7; ++i) {
        // The last member is looked up anew each round, because every loss changes the list.
        PopulatedEntity& e = *crowd.ShownPopulatedEntities().back();
        crowd.Depopulate(e);
        if (i == 0) f.frames(6);
    }
    EXPECT_EQ(f.plays("Loss"), 2) << "a burst of losses inside the minimum interval is heard once";
    EXPECT_EQ(emptied, 0) << "not before the frame's late step";
    f.frames(1);
    EXPECT_EQ(emptied, 1);
    EXPECT_EQ(lastDied, 0);
    // The crowd is already empty here, so a further loss must not report it as emptied a second
    // time.
    crowd.AddPopulation(-1); // nothing left to lose
    f.frames(1);
    EXPECT_EQ(emptied, 1);

    // Emptied and refilled within one frame (a gate right after the last loss): not gone after all.
    crowd.AddPopulation(2);
    f.frames(1);
    // 2 - 2 = 0 and then 0 + 1 = 1 before the frame ends. The check in the late step finds one
    // member and stays silent, so the count remains at 1.
    crowd.AddPopulation(-2);
    crowd.AddPopulation(1);
    f.frames(1);
    EXPECT_EQ(emptied, 1);
}

TEST(PopulationLabel, FollowsEverySingleHitOfAStackAndHidesWhenEmpty) {
    TrackFixture f;
    // TrackFixture installs no render module, so a test that uses a TextMesh or a ParticleSystem
    // has to install it before adding one.
    installRender(f.t.engine());
    GameObject& runner = f->createObject("Runner");
    auto& stack = runner.addComponent<Vantor::PopulationManagers::StackManager>();
    stack.maxPopulationCount = 8;
    stack.populatedEntityPrefab = f->assets().load<Template>("kit/population/stack_item.json");
    stack.instantiateRoot = &f->createObject("Items");
    stack.Initialize();
    stack.AddPopulation(5);
    auto& text = f->createObject("Label").addComponent<TextMesh>();
    wired<Vantor::PopulationLabel>(f, "Counter", [&](Vantor::PopulationLabel& l) {
        l._populationManager = &stack;
        l._label = &text;
        l._prefix = "GIFTS ";
    });
    f.frames(1);
    EXPECT_EQ(text.text, "GIFTS 5");
    // Index 2 is the third of five items, so three go and two remain. No frame is run before the
    // check: the label has to change during the call itself and not by looking at the stack once a
    // frame.
    stack.Depopulate(*stack.ShownPopulatedEntities()[2]); // knocks off the third and the two after it
    EXPECT_EQ(text.text, "GIFTS 2") << "a single hit raises no PopulationChanged, the label still follows";
    // At zero the text is still written, and the TextMesh is switched off on top of that. The next
    // gain switches it on again.
    stack.AddPopulation(-2);
    EXPECT_EQ(text.text, "GIFTS 0");
    EXPECT_FALSE(text.enabled());
    stack.AddPopulation(1);
    EXPECT_TRUE(text.enabled());
}

TEST(PopulationLabel, FollowingMembersFloatsOverTheirMiddleAndStaysPutWhenTheyAreGone) {
    TrackFixture f;
    installRender(f.t.engine());
    auto& crowd = f.crowd(10, 3);
    GameObject& labelObject = f->createObject("Label");
    labelObject.transform().setPosition({0, 3, 5});
    auto& text = labelObject.addComponent<TextMesh>();
    auto& label = labelObject.addComponent<Vantor::PopulationLabel>();
    label._populationManager = &crowd;
    label._label = &text;
    label._heightAboveMembers = 2.5f;
    f.frames(1);
    EXPECT_EQ(labelObject.transform().position(), Vec3(0, 3, 5)) << "a label that does not follow stays put";

    label._followMembers = true;
    // The average of these spots is x = (-2 + 0 + 5) / 3 = 1, y = 1/3 and z = (10 + 14 + 12) / 3 =
    // 12. The z value is checked below to make sure that the members really were moved.
    const Vec3 spots[] = {{-2, 0, 10}, {0, 0, 14}, {5, 1, 12}};
    for (int i = 0; i < 3; ++i)
        crowd.ShownPopulatedEntities()[static_cast<std::size_t>(i)]->transform().setPosition(spots[i]);
    f.frames(1);
    // The members walk on to regroup; the label is over where they are once the frame's moves are done.
    Vec3 middle{0};
    // The middle is worked out again from the positions after the frame, so the narrow tolerances
    // below hold only if the label was placed after the members had moved.
    for (const auto& member : crowd.ShownPopulatedEntities())
        middle += member->transform().position() / 3.0f;
    EXPECT_NEAR(middle.z, 12, 0.1f) << "the members were moved apart";
    const Vec3 over = labelObject.transform().position();
    EXPECT_NEAR(over.x, middle.x, 1e-4);
    EXPECT_NEAR(over.y, middle.y + 2.5f, 1e-4);
    EXPECT_NEAR(over.z, middle.z, 1e-4);

    // Without members there is no middle to average, so the label has to keep its place and not
    // jump to the origin.
    crowd.AddPopulation(-3);
    f.frames(1);
    EXPECT_EQ(labelObject.transform().position(), over) << "the last place seen";
}

TEST(TriggerFeedback, TheRunnerAndShownMembersSetItOffOncePerCooldown) {
    TrackFixture f;
    // Two of the ten members are shown, which leaves a hidden one in the pool to try on the pad.
    auto& crowd = f.crowd(10, 2);
    auto& pad = wired<Vantor::TriggerFeedback>(f, "Pad", [&](Vantor::TriggerFeedback& p) {
        p._audioSource = &f.sound("Jump");
        p._cooldown = 0.3f;
    });
    int entered = 0;
    pad.OnEntered.listeners.subscribe(&entered, Event<>::Handler([&] { ++entered; }));
    Collider& stranger = f->createObject("Stranger").addComponent<BoxCollider>();
    // The crowd's own object plays the runner, so a collider on it is what the pad takes for the
    // runner.
    Collider& runner = crowd.gameObject().addComponent<BoxCollider>();
    PopulatedEntity& first = *crowd.ShownPopulatedEntities()[0];
    Collider& member = *first.gameObject().getComponent<Collider>();
    PopulatedEntity& hiddenOne = *crowd.HiddenPopulatedEntities()[0];
    Collider& hidden = *hiddenOne.gameObject().getComponent<Collider>();

    // The trigger callback is called directly, so no bodies have to touch and the order of arrival
    // is exact.
    pad.onTriggerEnter(stranger);
    pad.onTriggerEnter(hidden);
    EXPECT_EQ(entered, 0) << "neither a stranger nor a pooled member that is not shown";
    pad.onTriggerEnter(member);
    // The runner arrives in the same frame as the member, inside the 0.3 s cooldown, and therefore
    // adds neither an entry nor a sound.
    pad.onTriggerEnter(runner);
    EXPECT_EQ(entered, 1) << "the crowd arriving as a wave";
    EXPECT_EQ(f.plays("Jump"), 1);
    f.frames(18); // 0.3 s
    pad.onTriggerEnter(runner);
    EXPECT_EQ(entered, 2);
    pad._membersOnly = true;
    f.frames(18);
    pad.onTriggerEnter(runner);
    EXPECT_EQ(entered, 2) << "members only: the runner's capsule does not count";
    // No frame has passed since the runner was turned away, yet the member counts at once: a
    // refused entry starts no cooldown.
    pad.onTriggerEnter(member);
    EXPECT_EQ(entered, 3);
}

TEST(CollectAndLevelSounds, PlayOnCollectionAndByTheDirectionOfALevelChange) {
    TrackFixture f;
    GameObject& gate = f->createObject("Gate");
    gate.setActive(false);
    auto& collectable = gate.addComponent<Vantor::Collectable>();
    auto& collect = gate.addComponent<Vantor::CollectFeedback>();
    collect._collectable = &collectable;
    collect._audioSource = &f.sound("Ding");
    gate.setActive(true);
    collectable.Collected.raise(&collectable);
    EXPECT_EQ(f.plays("Ding"), 1);

    GameObject& runner = f->createObject("Runner");
    runner.setActive(false);
    auto& modifier = runner.addComponent<Vantor::GenericModifiers::TransformationModifier>();
    auto& levels = runner.addComponent<Vantor::TransformationFeedback>();
    levels._transformationModifier = &modifier;
    levels._levelUpSound = &f.sound("Up");
    levels._levelDownSound = &f.sound("Down");
    runner.setActive(true);
    // The levels go up to 1, up to 2 and back down to 1. The first change already counts as a
    // rise, which gives two plays up and one down.
    for (int level : {1, 2, 1})
        modifier.LevelChanged.raise(level);
    EXPECT_EQ(f.plays("Up"), 2);
    EXPECT_EQ(f.plays("Down"), 1);
}

TEST(BreakFeedback, ABrokenTargetStopsHittingShrinksAwayAndIsRemovedOnce) {
    TrackFixture f;
    installRender(f.t.engine());
    GameObject& crate = f->createObject("Crate");
    auto& solid = crate.addComponent<BoxCollider>();
    GameObject& danger = f->createObject("Danger", &crate.transform());
    auto& trigger = danger.addComponent<BoxCollider>();
    trigger.isTrigger = true;
    GameObject& visuals = f->createObject("Visuals", &crate.transform());
    GameObject& debris = f->createObject("Debris", &crate.transform());
    auto& burst = debris.addComponent<ParticleSystem>();
    // With playing on awake turned off, a burst that plays later can only have been started by
    // Break.
    burst.playOnAwake = false;
    auto& breaker = crate.addComponent<Vantor::BreakFeedback>();
    breaker._visuals = &visuals;
    // The listed colliders sit on two objects, the crate and its child, and breaking has to switch
    // off the solid one and the trigger alike.
    breaker._colliders = {&solid, &trigger};
    breaker._particle = &burst;
    breaker._audioSource = &f.sound("Crack");
    breaker._removeDelay = 1;
    Ref<GameObject> handle = &crate;

    breaker.Break();
    // The second call must change nothing: one sound is heard, and the removal is not put off.
    breaker.Break();
    EXPECT_FALSE(solid.enabled());
    EXPECT_FALSE(trigger.enabled()) << "a broken crate hurts no member";
    EXPECT_TRUE(burst.isPlaying());
    EXPECT_EQ(f.plays("Crack"), 1);
    // After 30 frames, half a second, the visuals are hidden but the crate still exists. With 31
    // more it is 61 frames, just past the one second delay.
    f.frames(30);
    EXPECT_FALSE(visuals.activeSelf()) << "the visuals shrink away, then hide";
    EXPECT_TRUE(handle);
    f.frames(31);
    EXPECT_FALSE(handle) << "removed once the delay is over";
}

} // namespace
