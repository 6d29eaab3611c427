/*
 * Checks the easing curves as plain functions, with no engine running. A table of hand-worked
 * points pins the shape of the curves, with default and explicit overshoot. A loop over the enum's
 * own entries then checks the rules the curves share at and beyond their ends, so a newly added
 * curve is covered there without being listed. Separate tests cover parameters that change where a
 * curve ends or how far it swings.
 */
#include "platform/tween/Ease.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform;

namespace {

// One row of the table: evaluate(curve, t, overshoot) must give expected to within 1e-5.
struct EaseCase {
    Ease curve;
    float t;
    // Its meaning depends on the curve. For the back curves it sets how far they swing, while for
    // the flash curves it is the number of strokes. InOutFlash with 4 at t 0.3 is 1.2 strokes in,
    // so 0.2 into a falling one: 1 - 2 * 0.2 * 0.2 = 0.92.
    float overshoot;
    float expected;
};

// Values worked out by hand from the curve definitions.
const EaseCase kCases[] = {
    {Ease::Linear, 0.25f, ease::kUnset, 0.25f},
    {Ease::Unset, 0.5f, ease::kUnset, 0.75f}, // the default curve is OutQuad
    {Ease::InQuad, 0.5f, ease::kUnset, 0.25f},
    {Ease::OutQuad, 0.5f, ease::kUnset, 0.75f},
    {Ease::InOutQuad, 0.25f, ease::kUnset, 0.125f},
    {Ease::InOutQuad, 0.75f, ease::kUnset, 0.875f},
    {Ease::InCubic, 0.5f, ease::kUnset, 0.125f},
    {Ease::OutCubic, 0.5f, ease::kUnset, 0.875f},
    {Ease::InOutCubic, 0.25f, ease::kUnset, 0.0625f},
    {Ease::InSine, 0.5f, ease::kUnset, 0.29289322f},
    {Ease::OutSine, 0.5f, ease::kUnset, 0.70710678f},
    {Ease::InOutSine, 0.25f, ease::kUnset, 0.14644661f},
    {Ease::InBack, 0.5f, ease::kUnset, -0.0876975f},
    {Ease::OutBack, 0.5f, ease::kUnset, 1.0876975f},
    {Ease::InOutBack, 0.25f, ease::kUnset, -0.0996818f},
    {Ease::OutBack, 0.5f, 3.0f, 1.25f},
    {Ease::OutBack, 0.8f, 3.0f, 1.088f},
    {Ease::OutBack, 0.5f, 4.0f, 1.375f},
    {Ease::InBack, 0.5f, 5.0f, -0.5f},
    {Ease::OutBounce, 0.2f, ease::kUnset, 0.3025f},
    {Ease::OutBounce, 0.5f, ease::kUnset, 0.765625f},
    {Ease::OutBounce, 0.9f, ease::kUnset, 0.988125f},
    {Ease::InBounce, 0.1f, ease::kUnset, 0.011875f},
    {Ease::InBounce, 0.5f, ease::kUnset, 0.234375f},
    {Ease::InOutBounce, 0.25f, ease::kUnset, 0.1171875f},
    {Ease::InOutBounce, 0.75f, ease::kUnset, 0.8828125f},
    {Ease::OutElastic, 0.5f, ease::kUnset, 1.015625f},
    {Ease::InOutFlash, 0.25f, ease::kUnset, 0.125f}, // one flash: an in-out stroke to the end
    {Ease::Flash, 0.25f, 2.0f, 0.5f},
    {Ease::Flash, 0.5f, 2.0f, 1.0f},
    {Ease::Flash, 0.75f, 2.0f, 0.5f},
    {Ease::InOutFlash, 0.3f, 4.0f, 0.92f},
    {Ease::InOutFlash, 0.5f, 4.0f, 0.0f},
};

} // namespace

TEST(Ease, ValuesAtFixedPoints) {
    for (const EaseCase& c : kCases) {
        // The curve's integer value is used as an index, so the enum entries must be listed in
        // value order from 0 without gaps, or a failure would name the wrong curve.
        const auto name = std::string(enumEntries(Ease{})[static_cast<int>(c.curve)].name);
        EXPECT_NEAR(ease::evaluate(c.curve, c.t, c.overshoot), c.expected, 1e-5f)
            << name << " at " << c.t << " overshoot " << c.overshoot;
    }
}

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
    for (const EnumEntry& e : enumEntries(Ease{})) {
        const auto curve = static_cast<Ease>(e.value);
        EXPECT_EQ(ease::evaluate(curve, 0.0f), 0.0f) << e.name;
        EXPECT_EQ(ease::evaluate(curve, 1.0f), 1.0f) << e.name;
        EXPECT_EQ(ease::evaluate(curve, -3.0f), 0.0f) << e.name << " clamps below";
        EXPECT_EQ(ease::evaluate(curve, 7.0f), 1.0f) << e.name << " clamps above";
        EXPECT_EQ(ease::evaluate(curve, std::nanf("")), 0.0f) << e.name << " takes NaN as the start";
    }
}

TEST(Ease, AnEvenNumberOfFlashesEndsBackAtTheStart) {
    // Strokes alternate up and down: two go 0, 1, 0 and three go 0, 1, 0, 1.
    EXPECT_EQ(ease::evaluate(Ease::Flash, 1.0f, 2.0f), 0.0f);
    EXPECT_EQ(ease::evaluate(Ease::InOutFlash, 1.0f, 3.0f), 1.0f);
}

TEST(Ease, BackOvershootPeaksPastTheEnd) {
    // The out-back curve of the show animations swings past 1 before settling; a larger overshoot
    // swings further.
    float peak3 = 0, peak4 = 0;
    // With overshoot 3 the curve tops out at 1.25 at t 0.5, and with 4 at about 1.38, so steps of
    // 0.01 come close enough to the peaks for both checks.
    for (int i = 0; i <= 100; ++i) {
        peak3 = std::max(peak3, ease::evaluate(Ease::OutBack, i / 100.0f, 3.0f));
        peak4 = std::max(peak4, ease::evaluate(Ease::OutBack, i / 100.0f, 4.0f));
    }
    EXPECT_GT(peak3, 1.2f);
    EXPECT_GT(peak4, peak3);
}
