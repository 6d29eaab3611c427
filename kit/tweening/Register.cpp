/*
 * Enters the tweening components in the engine's registry by name; the names are literals and
 * leave out the namespace, as with TweenMover.
 */
#include "kit/Kit.hpp"
#include "kit/tweening/BlinkFeedback.hpp"
#include "kit/tweening/TweenMover.hpp"
#include "kit/tweening/TweenRotator.hpp"
#include "platform/core/Engine.hpp"

namespace Vantor {

void registerTweeningTypes(platform::Engine& engine) {
    platform::Registry& r = engine.registry();
    r.component<Tweening::TweenMover>("TweenMover");
    r.component<Tweening::TweenRotator>("TweenRotator");
    r.component<BlinkFeedback>("BlinkFeedback");
}

} // namespace Vantor
