/*
 * Turns a tween's linear progress into eased progress, which callers then scale by their own start
 * and end values. evaluate() resolves Unset, settles progress at or beyond either end, and then
 * picks one formula per curve. Most formulas come from tweeny, run from 0 to 1; the back, elastic
 * and flash curves, which take arguments, are worked out here. No state is kept between calls. A
 * separate table pairs curve names with their values.
 */
#include "platform/tween/Ease.hpp"

#include "platform/core/Math.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint> // tweeny's header uses the fixed-width types without including them

#include <tweeny/easing.h>

namespace platform {

namespace {

using E = tweeny::easing;

// kUnset is NaN, which compares unequal even to itself, so only isnan can detect it. Zero
// therefore remains a real argument: a back overshoot of 0 gives a plain cubic.
float orDefault(float v, float fallback) {
    return std::isnan(v) ? fallback : v;
}

// Back curves with a chosen overshoot (the library's fixed overshoot does not fit).
float inBack(float t, float s) {
    return t * t * ((s + 1) * t - s);
}
float outBack(float t, float s) {
    const float u = t - 1;
    return 1 + u * u * ((s + 1) * u + s);
}
float inOutBack(float t, float s) {
    // Each half is scaled down by 0.5, so the overshoot is enlarged to compensate: 1.70158 becomes
    // about 2.595, which still swings about 0.1 beyond either end. Both halves give 0.5 at t =
    // 0.5.
    s *= 1.525f;
    if (t < 0.5f) {
        const float u = 2 * t;
        return 0.5f * u * u * ((s + 1) * u - s);
    }
    const float u = 2 * t - 2;
    return 0.5f * (u * u * ((s + 1) * u + s) + 2);
}

// Elastic curves with a chosen amplitude and period. An amplitude below 1 cannot reach the end on
// the first swing, so it is taken as 1.
float outElastic(float t, float amplitude, float period) {
    const float a = std::max(1.0f, amplitude);
    // The phase makes the sine equal -1/a at t = 0, so the curve starts exactly at 0 whatever the
    // amplitude. With amplitude 1 and period 0.3 it is 0.075, a quarter of a period.
    const float phase = period / (2 * math::kPi) * std::asin(1 / a);
    return 1 + a * std::pow(2.0f, -10 * t) * std::sin((t - phase) * 2 * math::kPi / period);
}
float inElastic(float t, float amplitude, float period) {
    return 1 - outElastic(1 - t, amplitude, period);
}
float inOutElastic(float t, float amplitude, float period) {
    // Each half runs at double speed, so a period of 0.45 covers only 0.225 of the whole progress.
    if (t < 0.5f) return 0.5f * inElastic(2 * t, amplitude, period);
    return 0.5f + 0.5f * outElastic(2 * t - 1, amplitude, period);
}

// Flashes: `count` strokes between start and end, each shaped by the family's curve; even strokes go
// towards the end, odd ones come back.
float flash(Ease family, float t, float countArg) {
    const int count = std::max(1, static_cast<int>(std::lround(countArg)));
    const float x = t * static_cast<float>(count);
    // Just below t = 1 the product can round up to count itself; the cap keeps that in the last
    // stroke, with s = 1, instead of starting one more. For example, count 3 and t = 0.4 give x =
    // 1.2, so stroke 1 with s = 0.2, and plain Flash returns 0.8.
    const int stroke = std::min(static_cast<int>(std::floor(x)), count - 1);
    const float s = x - static_cast<float>(stroke);
    float shaped = s;
    switch (family) {
    case Ease::InFlash:
        shaped = s * s;
        break;
    case Ease::OutFlash:
        shaped = 1 - (1 - s) * (1 - s);
        break;
    case Ease::InOutFlash:
        shaped = s < 0.5f ? 2 * s * s : 1 - 2 * (1 - s) * (1 - s);
        break;
    default:
        break;
    }
    // Odd strokes mirror the shaped value, so neighbouring strokes meet at the same end and the
    // curve has no jumps.
    return stroke % 2 == 0 ? shaped : 1 - shaped;
}

bool isFlash(Ease e) {
    return e == Ease::Flash || e == Ease::InFlash || e == Ease::OutFlash || e == Ease::InOutFlash;
}

} // namespace

namespace ease {

float evaluate(Ease curve, float t, float overshootOrAmplitude, float period) {
    curve = resolve(curve);
    if (!(t > 0)) return 0; // also NaN
    // Ends are returned exactly rather than computed, since the elastic decay still leaves up to
    // about 0.001 of the amplitude at t = 1.
    if (t >= 1) {
        if (!isFlash(curve)) return 1;
        // The count must be rounded the same way as in flash(), or the value would jump on the
        // final step. Three flashes finish on 1, two finish back on 0.
        const int count =
            std::max(1, static_cast<int>(std::lround(orDefault(overshootOrAmplitude, kDefaultFlashes))));
        return count % 2 == 1 ? 1.0f : 0.0f;
    }
    // One argument serves several families, so its default depends on the curve: s is read only by
    // the back curves and amp only by the elastic ones.
    const float s = orDefault(overshootOrAmplitude, kDefaultOvershoot);
    const float amp = orDefault(overshootOrAmplitude, kDefaultAmplitude);
    switch (curve) {
    // resolve() has already turned Unset into OutQuad, so this label only keeps the switch
    // complete.
    case Ease::Unset:
    case Ease::Linear:
        return t;
    case Ease::InSine:
        return E::sinusoidalIn.run(t, 0.0f, 1.0f);
    case Ease::OutSine:
        return E::sinusoidalOut.run(t, 0.0f, 1.0f);
    case Ease::InOutSine:
        return E::sinusoidalInOut.run(t, 0.0f, 1.0f);
    case Ease::InQuad:
        return E::quadraticIn.run(t, 0.0f, 1.0f);
    case Ease::OutQuad:
        return E::quadraticOut.run(t, 0.0f, 1.0f);
    case Ease::InOutQuad:
        return E::quadraticInOut.run(t, 0.0f, 1.0f);
    case Ease::InCubic:
        return E::cubicIn.run(t, 0.0f, 1.0f);
    case Ease::OutCubic:
        return E::cubicOut.run(t, 0.0f, 1.0f);
    case Ease::InOutCubic:
        return E::cubicInOut.run(t, 0.0f, 1.0f);
    case Ease::InQuart:
        return E::quarticIn.run(t, 0.0f, 1.0f);
    case Ease::OutQuart:
        return E::quarticOut.run(t, 0.0f, 1.0f);
    case Ease::InOutQuart:
        return E::quarticInOut.run(t, 0.0f, 1.0f);
    case Ease::InQuint:
        return E::quinticIn.run(t, 0.0f, 1.0f);
    case Ease::OutQuint:
        return E::quinticOut.run(t, 0.0f, 1.0f);
    case Ease::InOutQuint:
        return E::quinticInOut.run(t, 0.0f, 1.0f);
    case Ease::InExpo:
        return E::exponentialIn.run(t, 0.0f, 1.0f);
    case Ease::OutExpo:
        return E::exponentialOut.run(t, 0.0f, 1.0f);
    case Ease::InOutExpo:
        return E::exponentialInOut.run(t, 0.0f, 1.0f);
    case Ease::InCirc:
        return E::circularIn.run(t, 0.0f, 1.0f);
    case Ease::OutCirc:
        return E::circularOut.run(t, 0.0f, 1.0f);
    case Ease::InOutCirc:
        return E::circularInOut.run(t, 0.0f, 1.0f);
    case Ease::InElastic:
        return inElastic(t, amp, orDefault(period, kDefaultPeriod));
    case Ease::OutElastic:
        return outElastic(t, amp, orDefault(period, kDefaultPeriod));
    case Ease::InOutElastic:
        // The default period is longer here, 0.45 instead of 0.3, because each half squeezes it to
        // half its length.
        return inOutElastic(t, amp, orDefault(period, kDefaultPeriod * 1.5f));
    case Ease::InBack:
        return inBack(t, s);
    case Ease::OutBack:
        return outBack(t, s);
    case Ease::InOutBack:
        return inOutBack(t, s);
    // The bounce curves run over 0..1 only: their in forms go wrong from any other start.
    case Ease::InBounce:
        return E::bounceIn.run(t, 0.0f, 1.0f);
    case Ease::OutBounce:
        return E::bounceOut.run(t, 0.0f, 1.0f);
    case Ease::InOutBounce:
        return E::bounceInOut.run(t, 0.0f, 1.0f);
    case Ease::Flash:
    case Ease::InFlash:
    case Ease::OutFlash:
    case Ease::InOutFlash:
        return flash(curve, t, orDefault(overshootOrAmplitude, kDefaultFlashes));
    }
    // Reached only by a value that matches no enumerator, such as one cast from an integer; it is
    // treated as linear.
    return t;
}

} // namespace ease

// The parameter only selects the overload by type; its value is ignored. The table is static, so
// the returned span stays valid after the call.
std::span<const EnumEntry> enumEntries(Ease) {
    static const EnumEntry table[] = {
        {"Unset", static_cast<int>(Ease::Unset)},
        {"Linear", static_cast<int>(Ease::Linear)},
        {"InSine", static_cast<int>(Ease::InSine)},
        {"OutSine", static_cast<int>(Ease::OutSine)},
        {"InOutSine", static_cast<int>(Ease::InOutSine)},
        {"InQuad", static_cast<int>(Ease::InQuad)},
        {"OutQuad", static_cast<int>(Ease::OutQuad)},
        {"InOutQuad", static_cast<int>(Ease::InOutQuad)},
        {"InCubic", static_cast<int>(Ease::InCubic)},
        {"OutCubic", static_cast<int>(Ease::OutCubic)},
        {"InOutCubic", static_cast<int>(Ease::InOutCubic)},
        {"InQuart", static_cast<int>(Ease::InQuart)},
        {"OutQuart", static_cast<int>(Ease::OutQuart)},
        {"InOutQuart", static_cast<int>(Ease::InOutQuart)},
        {"InQuint", static_cast<int>(Ease::InQuint)},
        {"OutQuint", static_cast<int>(Ease::OutQuint)},
        {"InOutQuint", static_cast<int>(Ease::InOutQuint)},
        {"InExpo", static_cast<int>(Ease::InExpo)},
        {"OutExpo", static_cast<int>(Ease::OutExpo)},
        {"InOutExpo", static_cast<int>(Ease::InOutExpo)},
        {"InCirc", static_cast<int>(Ease::InCirc)},
        {"OutCirc", static_cast<int>(Ease::OutCirc)},
        {"InOutCirc", static_cast<int>(Ease::InOutCirc)},
        {"InElastic", static_cast<int>(Ease::InElastic)},
        {"OutElastic", static_cast<int>(Ease::OutElastic)},
        {"InOutElastic", static_cast<int>(Ease::InOutElastic)},
        {"InBack", static_cast<int>(Ease::InBack)},
        {"OutBack", static_cast<int>(Ease::OutBack)},
        {"InOutBack", static_cast<int>(Ease::InOutBack)},
        {"InBounce", static_cast<int>(Ease::InBounce)},
        {"OutBounce", static_cast<int>(Ease::OutBounce)},
        {"InOutBounce", static_cast<int>(Ease::InOutBounce)},
        {"Flash", static_cast<int>(Ease::Flash)},
        {"InFlash", static_cast<int>(Ease::InFlash)},
        {"OutFlash", static_cast<int>(Ease::OutFlash)},
        {"InOutFlash", static_cast<int>(Ease::InOutFlash)},
    };
    return table;
}

} // namespace platform
