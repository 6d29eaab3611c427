/*
 * Runs the fall as one timed routine, started at most once for each component. The references are
 * looked up only when their step comes, and a missing one skips its own step without stopping the
 * rest.
 */
#include "game/run/PlayerLocomotion.hpp"

#include "game/flow/levelManager.hpp"
#include "game/meta/AudioManager.hpp"
#include "game/meta/CameraManager.hpp"
#include "game/run/playerMovment.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/camera/VirtualCamera.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Rigidbody.hpp"

void PlayerLocomotion::reflect(platform::TypeBuilder<PlayerLocomotion>& t) {
    t.field("movment", &PlayerLocomotion::movment)
        .field("rb", &PlayerLocomotion::rb)
        .field("col", &PlayerLocomotion::col)
        .field("animator", &PlayerLocomotion::animator)
        .op("fall", &PlayerLocomotion::fall);
}

void PlayerLocomotion::fall(int time) {
    // A second open sewer met on the way down would start a second sequence and a second reload.
    if (falling_) return;
    // Nothing in this class clears the flag again.
    falling_ = true;
    startAsync(fallSequence(time));
}

platform::Routine PlayerLocomotion::fallSequence(int time) {
    if (playerMovment* m = movment.get()) m->setEnabled(false);
    co_await platform::delayMs(500);
    if (platform::Animator* a = animator.get()) a->setEnabled(false);
    // The argument counts whole seconds and the delay takes milliseconds, so 2 becomes 2000.
    co_await platform::delayMs(static_cast<float>(time) * 1000.0f);
    if (platform::Rigidbody* body = rb.get()) body->setKinematic(false);
    // A trigger collider does not block other bodies, so once the body is no longer kinematic the
    // ground cannot hold it.
    if (platform::Collider* c = col.get()) c->setTrigger(true);
    if (CameraManager* cameras = CameraManager::instance.get())
        if (platform::VirtualCamera* run = cameras->runnerCamera.get()) run->follow = nullptr;
    // The reload is only requested here, with a delay of 1, and the sound starts straight after.
    if (levelManager* level = levelManager::instance.get()) level->loadSameSceneWithDelay(1.0f);
    AudioManager::playSound("lagim sesi");
}
