/*
 * Turns animation callbacks into state on the playerMovment component: two of them open and close
 * its canJumpAgain flag, and the third ends the jump both there and in the Animator. An empty
 * reference to either target is skipped.
 */
#include "game/run/AnimationEventHandler.hpp"

#include "game/run/playerMovment.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"

void AnimationEventHandler::reflect(platform::TypeBuilder<AnimationEventHandler>& t) {
    t.field("playerMovment", &AnimationEventHandler::playerMovment)
        .field("animator", &AnimationEventHandler::animator)
        .op("canJumpAgain", &AnimationEventHandler::canJumpAgain)
        .op("cantJumpAgain", &AnimationEventHandler::cantJumpAgain)
        .op("transitionToRunning", &AnimationEventHandler::transitionToRunning);
}

void AnimationEventHandler::awake() {
    animator = getComponent<platform::Animator>();
}

void AnimationEventHandler::canJumpAgain() {
    if (::playerMovment* m = playerMovment.get()) m->canJumpAgain = true;
}

void AnimationEventHandler::cantJumpAgain() {
    if (::playerMovment* m = playerMovment.get()) m->canJumpAgain = false;
}

void AnimationEventHandler::transitionToRunning() {
    if (::playerMovment* m = playerMovment.get()) {
        m->isJumping = false;
        // Cleared here too, so that a window still open when the jump ends does not outlast it.
        m->canJumpAgain = false;
    }
    if (platform::Animator* a = animator.get()) a->setBool("jump", false);
}
