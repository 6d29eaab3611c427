#pragma once
// The rules a track scene sets for the whole engine while it is loaded: which object layers never
// meet in physics (a runner's capsule must not shove its own crowd, projectiles fly through the
// shooters), and a running clock: a scene switched to from a paused game-over panel by the menu
// keys would otherwise start frozen. The layer pairs are put back to meeting when the scene goes.

#include "platform/core/Component.hpp"

#include <vector>

namespace Vantor {

class TrackSetup : public platform::Component {
public:
    /// Pairs of layers (0 to 31) that do not collide, touch or trigger each other.
    std::vector<platform::Vec2> _ignoredLayerPairs;

    static void reflect(platform::TypeBuilder<TrackSetup>& t);

    void awake() override;
    void onDestroy() override;

private:
    void apply(bool collide);
};

} // namespace Vantor
