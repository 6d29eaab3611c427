#pragma once
// Ascending experience thresholds, one per level: level i holds the values up to `_value[i]`.

#include "platform/core/Asset.hpp"

#include <vector>

namespace Vantor::DataAssets {

class IntThreshold : public platform::DataAsset {
public:
    std::vector<int> _value;

    static void reflect(platform::TypeBuilder<IntThreshold>& t);

    /// The first index whose threshold is at least `value`; the list's length when there is none.
    int GetIndex(int value) const;
    /// The threshold of a level. An index outside the list reads the nearest end (0 for an empty list).
    int GetValue(int index) const;
};

} // namespace Vantor::DataAssets
