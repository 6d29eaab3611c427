/*
 * Maps a value to a level index and a level index back to its threshold, by a plain scan that
 * relies on ascending order.
 */
#include "kit/modifiers/IntThreshold.hpp"

#include <algorithm>

namespace Vantor::DataAssets {

void IntThreshold::reflect(platform::TypeBuilder<IntThreshold>& t) {
    t.field("_value", &IntThreshold::_value);
}

int IntThreshold::GetIndex(int value) const {
    // With thresholds 10, 20, 30: value 10 gives 0, 11 gives 1, and 31 gives 3, one past the last
    // level.
    for (std::size_t i = 0; i < _value.size(); ++i)
        if (_value[i] >= value) return static_cast<int>(i);
    return static_cast<int>(_value.size());
}

int IntThreshold::GetValue(int index) const {
    if (_value.empty()) return 0;
    // The empty case has to return before this, as the upper bound would be -1. With three
    // thresholds, index 3 reads the last one.
    return _value[static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(_value.size()) - 1))];
}

} // namespace Vantor::DataAssets
