#include "platform/core/Random.hpp"

namespace platform {

int Random::range(int lo, int hi) {
    if (hi <= lo) return lo;
    std::uniform_int_distribution<int> d(lo, hi - 1);
    return d(gen_);
}

float Random::range(float lo, float hi) {
    if (hi <= lo) return lo;
    // uniform_real_distribution excludes its upper end; widen by one ulp so both ends can come up.
    std::uniform_real_distribution<float> d(lo, std::nextafter(hi, hi + 1.0f));
    float v = d(gen_);
    return v > hi ? hi : v;
}

} // namespace platform
