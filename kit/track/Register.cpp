/*
 * Enters the track components in the registry of the engine passed in, each under a string equal
 * to its class name without the namespace. The strings are plain literals: renaming a class does
 * not change the name it is registered under, and a component added to this group needs a line of
 * its own here.
 */
#include "kit/Kit.hpp"
#include "kit/track/BreakFeedback.hpp"
#include "kit/track/CollectFeedback.hpp"
#include "kit/track/FinishLine.hpp"
#include "kit/track/PopulationFeedback.hpp"
#include "kit/track/PopulationLabel.hpp"
#include "kit/track/SceneButtonTarget.hpp"
#include "kit/track/StartOnPress.hpp"
#include "kit/track/TrackSetup.hpp"
#include "kit/track/TransformationFeedback.hpp"
#include "kit/track/TriggerFeedback.hpp"
#include "platform/core/Engine.hpp"

namespace Vantor {

void registerTrackTypes(platform::Engine& engine) {
    platform::Registry& r = engine.registry();
    r.component<TrackSetup>("TrackSetup");
    r.component<FinishLine>("FinishLine");
    r.component<SceneButtonTarget>("SceneButtonTarget");
    r.component<CollectFeedback>("CollectFeedback");
    r.component<PopulationFeedback>("PopulationFeedback");
    r.component<TransformationFeedback>("TransformationFeedback");
    r.component<TriggerFeedback>("TriggerFeedback");
    r.component<PopulationLabel>("PopulationLabel");
    r.component<StartOnPress>("StartOnPress");
    r.component<BreakFeedback>("BreakFeedback");
}

} // namespace Vantor
