/*
 * Checks how animation clips and animator controllers are read from JSON and how a clip is
 * sampled. The clip tests pass literal documents through clipFrom, which collects load errors in a
 * list owned by the caller, and then sample tracks[0] or look at the errors. Tangents get a test
 * of their own, because a smooth track can use stored ones or work them out on the spot, and both
 * routes must agree bit for bit. The controller tests need a TestEngine with the animation module
 * installed, since a controller is read against an asset store and may name clip files. Load
 * failures are judged by the field they point at plus a fragment of the message, so wording may
 * change around those fragments.
 */
#include "support/TestEngine.hpp"

#include "platform/animation/AnimationClip.hpp"
#include "platform/animation/AnimationModule.hpp"
#include "platform/animation/AnimatorController.hpp"
#include "platform/core/SceneLoader.hpp"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// The fixed name "test.json" is what the malformed-file test expects back in errors[0].file.
// Errors go to the caller's list, so a null result can be explained with joined(errors).
std::unique_ptr<AnimationClip> clipFrom(const char* json, std::vector<LoadError>& errors) {
    return AnimationClip::fromJson(Json::parse(json), "test.json", errors);
}

// Puts one error on a line, for failure output; the bad-scene test also searches this text, so it
// has to hold all the errors and not just the first.
std::string joined(const std::vector<LoadError>& errors) {
    std::string s;
    for (const LoadError& e : errors)
        s += e.text() + "\n";
    return s;
}

} // namespace

TEST(AnimationClip, SamplesKeysByItsInterpolation) {
    // This is a fragment and not a whole document: the test splices it into a track once per mode.
    // The second stretch is twice as steep as the first (1, then 2 units a second), so a tangent
    // taken from the wrong neighbour changes the smooth result.
    const char* keys = R"("position": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [1, 0, 0]},
                                        {"time": 2, "value": [3, 0, 0]}])";
    struct Case {
        const char* mode;
        float time;
        float x;
    };
    // Linear at 1.5 is half-way from 1 to 3, so 2; times before the first key or past the last
    // hold the end values 0 and 3. Step keeps 0 until time 1 is reached. Smooth at 0.5 is 0.5 * 1
    // for the end key, plus 0.125 * 1 and minus 0.125 * 1.5 for the tangents, which gives 0.4375.
    // The middle tangent 1.5 is the mean of the slopes 1 and 2.
    const Case cases[] = {
        {"linear", 0.5f, 0.5f},    {"linear", 1.5f, 2.0f}, {"linear", -1, 0},      {"linear", 5, 3},
        {"step", 0.99f, 0.0f},     {"step", 1.0f, 1.0f},   {"smooth", 1.0f, 1.0f}, // passes through its keys
        {"smooth", 0.5f, 0.4375f}, // Hermite with tangents 1 (end) and 1.5 (middle key)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " at " + std::to_string(c.time));
        std::vector<LoadError> errors;
        const std::string doc =
            std::string(R"({"interpolation": ")") + c.mode + R"(", "tracks": [{"path": "", )" + keys + "}]}";
        auto clip = clipFrom(doc.c_str(), errors);
        // Fatal on purpose, as the lines below dereference the clip.
        ASSERT_TRUE(clip) << joined(errors);
        EXPECT_FLOAT_EQ(clip->length, 2.0f) << "without a length, the last key sets it";
        EXPECT_NEAR(clip->tracks[0].samplePosition(c.time).x, c.x, 1e-5f);
    }
}

// A read clip keeps each key's tangent; a track whose kept tangents are missing or stale works
// them out as it samples. Both must give the very same curve, and so must a track whose keys were
// changed in place and prepared again: a tangent kept for the wrong key bends the curve.
TEST(AnimationClip, KeptTangentsGiveTheCurveWorkedOutAsItSamples) {
    // Key times are unevenly spaced and differ between the three channels, so tangents stored for
    // one channel or one spacing cannot fit another by luck.
    std::vector<LoadError> errors;
    auto clip = clipFrom(R"({"interpolation": "smooth", "tracks": [{"path": "",
        "position": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.3, "value": [1, 2, 0]},
                     {"time": 0.5, "value": [1, -1, 4]}, {"time": 1.2, "value": [3, 0, 0]}],
        "rotation": [{"time": 0, "value": [10, 20, 0]}, {"time": 0.25, "value": [-40, 200, 15]},
                     {"time": 0.9, "value": [80, 0, -30]}, {"time": 1.2, "value": [0, 350, 0]}],
        "scale": [{"time": 0, "value": [1, 1, 1]}, {"time": 0.7, "value": [2, 0.5, 1]},
                  {"time": 1.2, "value": [1, 3, 1]}]}]})",
                         errors);
    ASSERT_TRUE(clip) << joined(errors);
    const ClipTrack& kept = clip->tracks[0];
    // A copy, so clearing its tangents leaves the clip's own track, to which kept refers,
    // untouched. With the lists empty, sampling has to work the tangents out.
    ClipTrack fresh = kept;
    fresh.positionTangents.clear();
    fresh.rotationTangents.clear();
    fresh.scaleTangents.clear();
    // Compares with EXPECT_EQ and no tolerance: both routes have to do the same arithmetic. The
    // sweep starts before the first key at 0 and ends past the last at 1.2, so the held ends are
    // covered as well as the curve.
    const auto expectSame = [](const ClipTrack& a, const ClipTrack& b) {
        for (float t = -0.1f; t <= 1.3f; t += 0.01f) {
            SCOPED_TRACE(t);
            EXPECT_EQ(a.samplePosition(t), b.samplePosition(t));
            EXPECT_EQ(a.sampleRotation(t), b.sampleRotation(t));
            EXPECT_EQ(a.sampleScale(t), b.sampleScale(t));
        }
    };
    expectSame(kept, fresh);

    // The copy brings the old tangents along, and the edits change values without changing the
    // number of keys. Comparing list sizes would therefore not reveal that the tangents are stale;
    // prepare() has to work them out again.
    ClipTrack edited = kept;
    edited.position[1].value = {5, 5, 5};
    edited.rotation[2].value = math::fromEuler({0, 90, 0});
    edited.prepare();
    // fresh gets the same two edits but no prepare(), so it still has no stored tangents and
    // serves as the reference for the edited curve.
    fresh.position[1].value = edited.position[1].value;
    fresh.rotation[2].value = edited.rotation[2].value;
    expectSame(edited, fresh);
    // Guards against an empty pass: time 0.4 lies between the keys at 0.3 and 0.5, next to the
    // edited key 1, so the curve must differ there.
    EXPECT_NE(edited.samplePosition(0.4f), kept.samplePosition(0.4f)) << "the edit changed the curve";
}

TEST(AnimationClip, RotationsFromEulerOrQuaternionTurnTheShortWay) {
    std::vector<LoadError> errors;
    // Three numbers are Euler angles in degrees, four are a quaternion as x, y, z, w. The second
    // key is sin 5 and cos 5 degrees, which is a turn of 10 degrees about y.
    auto clip = clipFrom(R"({"tracks": [{"path": "Arm", "rotation": [
        {"time": 0, "value": [0, 350, 0]}, {"time": 1, "value": [0, 0.0871557, 0, 0.9961947]}]}]})",
                         errors);
    ASSERT_TRUE(clip) << joined(errors);
    // 350 to 10 degrees about y: half-way is 0, not 180.
    const Vec3 e = math::toEuler(clip->tracks[0].sampleRotation(0.5f));
    // An angle close to 0 may come back as slightly above 0 or slightly below 360; 359.9999 gives
    // 0.0001 here, so both forms pass.
    EXPECT_NEAR(std::min(e.y, 360 - e.y), 0.0f, 1e-3f);
    EXPECT_NEAR(math::toEuler(clip->tracks[0].sampleRotation(1)).y, 10.0f, 1e-3f);
}

// Looping takes whole lengths off or adds them: 5.5 - 2 * 2 = 1.5 and -0.5 + 2 = 1.5. A plain
// remainder would leave the negative time negative. Without looping, time is held within 0 and the
// length.
TEST(AnimationClip, LocalTimeWrapsWhenLoopingAndClampsOtherwise) {
    AnimationClip c;
    c.length = 2;
    c.loop = true;
    EXPECT_FLOAT_EQ(c.localTime(5.5f), 1.5f);
    EXPECT_FLOAT_EQ(c.localTime(-0.5f), 1.5f);
    c.loop = false;
    EXPECT_FLOAT_EQ(c.localTime(5.5f), 2.0f);
    EXPECT_FLOAT_EQ(c.localTime(-0.5f), 0.0f);
}

TEST(AnimationClip, MalformedFilesAreRejectedWithTheOffendingKey) {
    // The field must match exactly, including the index path such as tracks[0].position[0]; the
    // message needs to contain the given fragment.
    struct Case {
        const char* json;
        const char* field;
        const char* message;
    };
    const Case cases[] = {
        {R"({"lenght": 1})", "lenght", "unknown key"},
        {R"({"loop": "yes"})", "loop", "true or false"},
        {R"({"interpolation": "bezier"})", "interpolation", "linear"},
        {R"({"tracks": [{"path": "A", "position": [{"time": 0}]}]})", "tracks[0].position[0]", "value"},
        {R"({"tracks": [{"path": "A", "position": [{"time": 0, "value": [1, 2]}]}]})",
         "tracks[0].position[0]", "[x, y, z]"},
        {R"({"tracks": [{"path": "A", "rotation": [{"time": 0, "value": [0, 0, 0, 0]}]}]})",
         "tracks[0].rotation[0]", "zero"},
        {R"({"tracks": [{"path": "A", "scale": [{"time": -1, "value": [1, 1, 1]}]}]})", "tracks[0].scale[0]",
         "0 or more"},
        {R"({"tracks": [{"path": "A"}, {"path": "A"}]})", "tracks[1].path", "two tracks"},
        {R"({"events": [{"time": 0.5}]})", "events[0]", "function"},
        {R"({"length": 1, "events": [{"time": 2, "function": "Late"}]})", "events", "past the clip's length"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        std::vector<LoadError> errors;
        EXPECT_FALSE(clipFrom(c.json, errors));
        // Fatal, because errors[0] below would be undefined on an empty list. The first error is
        // the one checked, so each document holds a single mistake.
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors[0].file, "test.json");
        EXPECT_EQ(errors[0].field, c.field);
        EXPECT_NE(errors[0].message.find(c.message), std::string::npos) << errors[0].message;
    }
}

// Needs an engine, unlike the clip tests: fromJson takes the asset store, and one case names a
// clip file that has to be looked for.
TEST(AnimatorController, MalformedControllersAreRejectedWithTheOffendingKey) {
    testing_support::TestEngine t(testing_support::fixturesDir());
    installAnimation(t.engine());
    struct Case {
        const char* json;
        const char* field;
        const char* message;
    };
    // Shared start of the documents, without the opening brace. It declares a float and a trigger,
    // so the condition cases can try a misspelt name, a mode that does not suit a trigger and a
    // mode that does not exist.
    const char* params =
        R"("parameters": [{"name": "move", "type": "float"}, {"name": "go", "type": "trigger"}], )";
    const Case cases[] = {
        {R"({"layers": []})", "layers", "non-empty"},
        {R"("parameters": [{"name": "x", "type": "double"}], "layers": [{"name": "L", "states": [{"name": "S"}]}]})",
         "parameters[0].type", "float, int, bool or trigger"},
        {R"("layers": [{"name": "L", "states": [{"name": "S", "clip": "animation/clips/missing.json"}]}]})",
         "animation/clips/missing.json", "file not found"},
        {R"("layers": [{"name": "L", "defaultState": "T", "states": [{"name": "S"}]}]})",
         "layers[0].defaultState", "no state \"T\""},
        {R"("layers": [{"name": "L", "states": [{"name": "S"}], "transitions": [{"from": "S", "to": "X", "hasExitTime": true}]}]})",
         "layers[0].transitions[0].to", "no state \"X\""},
        {R"("layers": [{"name": "L", "states": [{"name": "S"}], "transitions": [{"from": "S", "to": "S"}]}]})",
         "layers[0].transitions[0]", "could never be taken"},
        {R"("layers": [{"name": "L", "states": [{"name": "S"}], "transitions": [{"from": "S", "to": "S",
             "conditions": [{"parameter": "mvoe", "mode": "Greater"}]}]}]})",
         "layers[0].transitions[0].conditions[0].parameter", "no parameter \"mvoe\""},
        {R"("layers": [{"name": "L", "states": [{"name": "S"}], "transitions": [{"from": "S", "to": "S",
             "conditions": [{"parameter": "go", "mode": "Greater"}]}]}]})",
         "layers[0].transitions[0].conditions[0].mode", "does not apply"},
        {R"("layers": [{"name": "L", "states": [{"name": "S"}], "transitions": [{"from": "S", "to": "S",
             "conditions": [{"parameter": "move", "mode": "Above"}]}]}]})",
         "layers[0].transitions[0].conditions[0].mode", "expected If"},
        {R"("layers": [{"name": "L", "states": [{"name": "A.B"}]}]})", "layers[0].states[0].name",
         "without '.'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        std::vector<LoadError> errors;
        // A case that starts with '{' is a whole document; the others get the brace and the shared
        // parameters in front. The "double" case therefore holds "parameters" twice, and the later
        // list is the one its expected error speaks of.
        const std::string doc = c.json[0] == '{' ? c.json : "{" + std::string(params) + c.json;
        EXPECT_FALSE(AnimatorController::fromJson(t->assets(), Json::parse(doc), "ctl.json", errors));
        ASSERT_FALSE(errors.empty());
        bool found = false;
        // Looks through all the errors, not just the first, and accepts the text in field or file:
        // for a missing clip the expected name is the path of the clip and not a key in the
        // controller.
        for (const LoadError& e : errors)
            found |=
                (e.field == c.field || e.file == c.field) && e.message.find(c.message) != std::string::npos;
        EXPECT_TRUE(found) << joined(errors);
    }
}

// The mistake sits two files down, so the errors must name the controller file as well as the bad
// parameter. After the failed load, looking up an object by name must find nothing.
TEST(AnimatorController, ASceneReferringToABadControllerFailsToLoadAndSaysWhy) {
    testing_support::TestEngine t(testing_support::fixturesDir());
    installAnimation(t.engine());
    std::vector<LoadError> errors;
    EXPECT_FALSE(SceneLoader::loadScene(t.engine(), "animation/bad_controller_scene.json", errors));
    const std::string all = joined(errors);
    EXPECT_NE(all.find("animation/bad/unknown_parameter.json"), std::string::npos) << all;
    EXPECT_NE(all.find("no parameter \"mvoe\""), std::string::npos) << all;
    EXPECT_EQ(t->find("Courier"), nullptr);
}
