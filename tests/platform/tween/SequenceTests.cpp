// Sequences: where appended, joined and inserted items play, callbacks, loops and control.

#include "TweenFixture.hpp"

#include <string>

using namespace platform;
using tween_tests::TweenFixture;

using Sequences = TweenFixture;

// Builds one sequence with each way of placing an item, then steps through it and compares
// positions and the callback log at chosen times. The log string records both that a callback ran
// and in which order.
TEST_F(Sequences, AppendJoinInsertAndIntervalsPlaceItemsOnTheTimeline) {
    Transform& o = object();
    std::string log;
    // Appended items and intervals extend the end: 1 + 0.5 + 0.5 gives 2 s. The joined scale
    // starts together with the item appended before it, and the inserted ones sit at absolute
    // times inside the span, so neither lengthens the sequence.
    SequenceHandle seq = tw::sequence()
                             .append(tw::moveX(o, 2, 1).setEase(Ease::Linear))           // 0 .. 1
                             .join(tw::scale(o, 3, 0.5f).setEase(Ease::Linear))          // 0 .. 0.5
                             .appendInterval(0.5f)                                       // 1 .. 1.5
                             .appendCallback([&] { log += "a"; })                        // 1.5
                             .append(tw::moveY(o, 1, 0.5f).setEase(Ease::Linear))        // 1.5 .. 2
                             .insert(0.25f, tw::moveZ(o, 1, 0.5f).setEase(Ease::Linear)) // 0.25 .. 0.75
                             .insertCallback(0.5f, [&] { log += "i"; })
                             .onComplete([&] { log += "done"; });
    EXPECT_NEAR(seq.duration(), 2.0f, 1e-6f);

    play(0.25f);
    EXPECT_NEAR(o.position().x, 0.5f, 1e-4f);
    // The scale goes from 1 to 3 in 0.5 s, so half of that time gives 2.
    EXPECT_NEAR(o.localScale().x, 2.0f, 1e-4f);
    // The z move begins at exactly 0.25 s, so it has not moved anything yet.
    EXPECT_NEAR(o.position().z, 0.0f, 1e-4f);
    play(0.25f);
    EXPECT_NEAR(o.position().z, 0.5f, 1e-4f);
    EXPECT_EQ(log, "i");
    // Now at 1.25 s, inside the interval: x and z have finished and y has not begun.
    play(0.75f);
    EXPECT_NEAR(o.position().x, 2.0f, 1e-4f);
    EXPECT_NEAR(o.position().z, 1.0f, 1e-4f);
    EXPECT_EQ(o.position().y, 0.0f) << "appended after the interval";
    // At 1.75 s the callback at 1.5 s has run and the y move is half done.
    play(0.5f);
    EXPECT_EQ(log, "ia");
    EXPECT_NEAR(o.position().y, 0.5f, 1e-4f);
    play(0.5f);
    EXPECT_EQ(log, "iadone");
    EXPECT_EQ(o.position(), Vec3(2, 1, 1));
    EXPECT_FALSE(seq.isActive());
}

TEST_F(Sequences, RestartLoopsRewindItemsAndRepeatCallbacks) {
    Transform& o = object();
    int calls = 0;
    tw::sequence()
        .append(tw::moveX(o, 1, 0.5f).setEase(Ease::Linear))
        .append(tw::moveY(o, 1, 0.5f).setEase(Ease::Linear))
        .appendCallback([&] { ++calls; })
        .setLoops(3);
    // One whole 1 s cycle plus 0.25 s of the second: x is half way through its 0.5 s move again,
    // and the callback at the cycle's end has run once.
    play(1.25f);
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(o.position().x, 0.5f, 1e-4f);
    EXPECT_NEAR(o.position().y, 0.0f, 1e-4f) << "the second item went back to its start";
    // 3.25 s in total is past the three cycles, so the callback has run once per cycle and both
    // items rest on their end values.
    play(2.0f);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(o.position(), Vec3(1, 1, 0));
}

TEST_F(Sequences, YoyoPlaysItemsBackwards) {
    Transform& o = object();
    tw::sequence()
        .append(tw::moveX(o, 1, 0.5f).setEase(Ease::Linear))
        .append(tw::moveY(o, 1, 0.5f).setEase(Ease::Linear))
        .setLoops(2, LoopType::Yoyo);
    // The second cycle runs the timeline from its end. After 0.25 s of it the y item, last in
    // order, is half undone while x still holds 1.
    play(1.25f);
    EXPECT_NEAR(o.position().x, 1.0f, 1e-4f);
    EXPECT_NEAR(o.position().y, 0.5f, 1e-4f);
    // At 1.75 s, y is fully undone and x is half way back.
    play(0.5f);
    EXPECT_NEAR(o.position().x, 0.5f, 1e-4f);
    EXPECT_NEAR(o.position().y, 0.0f, 1e-4f);
    play(0.5f);
    EXPECT_EQ(o.position(), Vec3(0, 0, 0));
}

// The relative item adds 2 to the x it finds at 0.5 s, which is 4, so it runs from 4 to 6 and
// stands at 5 after half its time. Reading the start while the sequence is being built would give
// 0 instead.
TEST_F(Sequences, ItemsTakeTheirStartValuesWhenTheirTimeComes) {
    // The second leg starts from wherever the first one left the object.
    Transform& o = object();
    tw::sequence()
        .append(tw::moveX(o, 4, 0.5f).setEase(Ease::Linear))
        .append(tw::moveX(o, 2, 0.5f).setRelative().setEase(Ease::Linear));
    play(0.75f);
    EXPECT_NEAR(o.position().x, 5.0f, 1e-4f);
    play(0.25f);
    EXPECT_NEAR(o.position().x, 6.0f, 1e-4f);
}

TEST_F(Sequences, KillCompleteAndNesting) {
    Transform& o = object();
    int innerDone = 0, outerDone = 0;
    SequenceHandle inner =
        tw::sequence().append(tw::moveX(o, 1, 0.5f).setEase(Ease::Linear)).onComplete([&] { ++innerDone; });
    TweenHandle item = tw::moveY(o, 3, 1);
    // Appending a sequence or a tween hands its playback to the outer sequence. The durations add
    // up: 0.5 + 1 = 1.5 s.
    SequenceHandle outer = tw::sequence().append(inner).append(item).onComplete([&] { ++outerDone; });
    EXPECT_NEAR(outer.duration(), 1.5f, 1e-6f);
    play(0.25f);
    EXPECT_NEAR(o.position().x, 0.5f, 1e-4f);
    item.complete(); // items are driven by their sequence
    EXPECT_TRUE(item.isActive());
    // Completing the outer sequence carries the unfinished inner one and the y item that has not
    // started to their ends, and runs both completion callbacks once.
    outer.complete();
    EXPECT_EQ(o.position(), Vec3(1, 3, 0));
    EXPECT_EQ(innerDone, 1);
    EXPECT_EQ(outerDone, 1);
    EXPECT_FALSE(outer.isActive());
    EXPECT_FALSE(inner.isActive()) << "items go with their sequence";
    EXPECT_FALSE(item.isActive());

    SequenceHandle killed = tw::sequence().append(tw::moveZ(o, 5, 1));
    play(0.5f);
    // The z move has the default curve, so the test compares with the value read before the kill
    // instead of a worked-out one.
    const float z = o.position().z;
    killed.kill();
    play(1.0f);
    EXPECT_EQ(o.position().z, z);
}

// Once a sequence has begun to play, append logs a message and leaves the sequence as it was. The
// refused tween remains an independent one and still reaches its end.
TEST_F(Sequences, ItemsCannotJoinAPlayingSequence) {
    LogCapture logs;
    Transform& o = object();
    SequenceHandle seq = tw::sequence().append(tw::moveX(o, 1, 1));
    play(0.1f);
    TweenHandle late = tw::moveY(o, 1, 0.5f);
    seq.append(late);
    EXPECT_TRUE(logs.contains("already playing"));
    int calls = 0;
    seq.appendCallback([&] { ++calls; });
    // Neither the tween nor the callback was added, so the duration is still that of the x move
    // alone.
    EXPECT_NEAR(seq.duration(), 1.0f, 1e-6f);
    play(0.5f);
    EXPECT_NEAR(o.position().y, 1.0f, 1e-4f) << "the refused tween plays on its own";
    play(1.0f);
    EXPECT_EQ(calls, 0) << "a refused callback is dropped";
}
