#pragma once
// Easing curves. Every curve maps progress 0..1 to eased progress that starts at 0 and ends at 1
// (back and elastic overshoot in between); tweens interpolate their own values with it, so a curve
// never sees the start and end values. The flash curves are the exception at the end: they bounce
// between start and end a number of times and finish on the end only after an odd number of flashes.
//
// The library's default curve is OutQuad: a tween that names no curve decelerates into its end.
// Sequences default to Linear (their children ease themselves).

#include "platform/core/Reflection.hpp"

#include <limits>
#include <span>

namespace platform {

enum class Ease {
    Unset, ///< the library default (OutQuad), for fields that leave the curve open
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
    Flash,
    InFlash,
    OutFlash,
    InOutFlash,
};

namespace ease {

/// The curve a tween gets when it names none.
inline constexpr Ease kDefault = Ease::OutQuad;
/// Pass as the overshoot/amplitude or period to take the curve's own default.
inline constexpr float kUnset = std::numeric_limits<float>::quiet_NaN();
/// Back curves: how far past the end (or before the start) they swing.
inline constexpr float kDefaultOvershoot = 1.70158f;
/// Elastic curves: amplitude (at least 1) and period of the oscillation, as fractions of the change.
inline constexpr float kDefaultAmplitude = 1.0f;
inline constexpr float kDefaultPeriod = 0.3f;
/// Flash curves: the overshoot argument is the number of flashes (rounded, at least 1); the period
/// argument is ignored.
inline constexpr float kDefaultFlashes = 1.0f;

/// Eased progress of `t` (clamped to 0..1). `overshootOrAmplitude` is the back overshoot, the elastic
/// amplitude or the flash count; `period` is the elastic period. kUnset takes the curve's default.
float evaluate(Ease curve, float t, float overshootOrAmplitude = kUnset, float period = kUnset);

/// Unset resolves to the library default; every other curve to itself.
constexpr Ease resolve(Ease e) {
    return e == Ease::Unset ? kDefault : e;
}

} // namespace ease

/// Curve names as scene files write them ("Linear", "InOutQuad", "OutBack", ...).
std::span<const EnumEntry> enumEntries(Ease);

} // namespace platform
