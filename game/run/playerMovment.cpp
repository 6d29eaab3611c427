/*
 * Eases the courier toward a point one unit ahead on x and level with swerveReference on z, and
 * turns swipes into jumps. Both update and fixedUpdate run that easing through move(dt), while
 * levelStartRun and goForward are separate steps that translate instead. The two swipe handlers
 * measure travel from startTouchPosition and share swipeJump, which sets the jump flags and pushes
 * the body through goRight or goLeft. alreadyTouched limits a press to one jump, and isJumping
 * with canJumpAgain decides whether a new one may start.
 */
#include "game/run/playerMovment.hpp"

#include "game/build/BuildManager.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/input/Input.hpp"
#include "platform/physics/Rigidbody.hpp"

#include <algorithm>
#include <cmath>

// The numbers are paired by hand with PlayerState, so a new or renumbered state needs its row
// changed here too.
std::span<const platform::EnumEntry> enumEntries(playerMovment::PlayerState) {
    static const platform::EnumEntry table[] = {{"LevelStart", 0}, {"Running", 1}};
    return table;
}

void playerMovment::reflect(platform::TypeBuilder<playerMovment>& t) {
    t.field("speed", &playerMovment::speed)
        .field("animator", &playerMovment::animator)
        .field("swerveReference", &playerMovment::swerveReference)
        .field("slopeCoefficient", &playerMovment::slopeCoefficient)
        .field("state", &playerMovment::state)
        .field("swipeThresh", &playerMovment::swipeThresh)
        .field("rightSwipeForce", &playerMovment::rightSwipeForce)
        .field("leftSwipeForce", &playerMovment::leftSwipeForce)
        .field("isJumping", &playerMovment::isJumping)
        .field("canJumpAgain", &playerMovment::canJumpAgain)
        .field("alreadyTouched", &playerMovment::alreadyTouched)
        .field("rb", &playerMovment::rb)
        .field("barycenterOfCargos", &playerMovment::barycenterOfCargos)
        .field("slopePlatform", &playerMovment::slopePlatform)
        .field("startTouchPosition", &playerMovment::startTouchPosition)
        .field("endTouchPosition", &playerMovment::endTouchPosition)
        .op("levelStartRun", &playerMovment::levelStartRun)
        .op("goForward", &playerMovment::goForward)
        .op("swipe", &playerMovment::swipe)
        .op("swipe_pc", &playerMovment::swipe_pc)
        .op("goRight", &playerMovment::goRight)
        .op("goLeft", &playerMovment::goLeft)
        .op("transitionToRunning", &playerMovment::transitionToRunning);
}

void playerMovment::awake() {
    rb = getComponent<platform::Rigidbody>();
}

void playerMovment::update() {
    move(engine().time().deltaTime);
}

void playerMovment::fixedUpdate() {
    move(engine().time().fixedDeltaTime);
}

void playerMovment::move() {
    move(engine().time().frameDelta());
}

// Covers the fraction speed * dt of the gap to the goal. With speed 5 and dt 0.02 that is 0.1: x
// gains 0.1 and a sideways gap of 2 shrinks to 1.8. The clamp keeps a long step from overshooting:
// dt 0.5 would give 2.5 and is cut to 1. The goal keeps the current y, so height is left to the
// physics.
void playerMovment::move(float dt) {
    platform::GameObject* target = swerveReference.get();
    if (!target) return;
    platform::Transform& self = transform();
    const platform::Vec3 p = self.position();
    const float zr = target->transform().position().z;
    const float t = std::clamp(speed * dt, 0.0f, 1.0f);
    const platform::Vec3 goal(p.x + 1, p.y, zr);
    self.setPosition(p + (goal - p) * t);
}

void playerMovment::levelStartRun() {
    transform().translate(platform::Vec3(0, 0, speed * engine().time().fixedDeltaTime));
}

void playerMovment::goForward() {
    const float step = engine().time().fixedDeltaTime;
    // A slope of 0.2 with coefficient 5 drifts x by -1 per second. There is no drift in a jump,
    // nor while slopePlatform still has its initial 0, before transitionToRunning has read one.
    const float drift = isJumping ? 0.0f : slopeCoefficient * -slopePlatform;
    transform().translate(platform::Vec3(drift * step, 0, speed * step));
}

namespace {
// Starts a sideways jump when the press has travelled far enough; true when it did.
bool swipeJump(playerMovment& m, float d, bool restartState) {
    // Travel must exceed the threshold: with 5, a travel of 5 is refused while 6 and -6 pass. The
    // sign is kept to pick the side below.
    if (std::abs(d) <= m.swipeThresh) return false;
    m.isJumping = true;
    platform::Animator* animator = m.animator.get();
    // Read before "jump" is set further down; the other way round, a first jump would already
    // count as a repeat.
    if (animator && animator->getBool("jump") && m.canJumpAgain) {
        if (restartState) {
            animator->play("Base Layer.CharacterArmature_Jump", -1, 0);
        } else {
            animator->setBool("repeat jump", true);
            platform::log::info("repeat jump");
        }
    }
    if (animator) animator->setBool("jump", true);
    if (d > 0) m.goRight();
    if (d < 0) m.goLeft();
    return true;
}
} // namespace

void playerMovment::swipe() {
    const platform::Input* in = engine().subsystem<platform::Input>();
    if (!in || in->touchCount() == 0) return;
    const platform::Touch touch = in->touch(0);
    if (touch.phase == platform::TouchPhase::Began)
        startTouchPosition = platform::Vec3(touch.position.x, touch.position.y, 0);
    // A jump may start when none is under way, or during one while canJumpAgain is open.
    if (touch.phase == platform::TouchPhase::Moved && (canJumpAgain || !isJumping) && !alreadyTouched) {
        endTouchPosition = platform::Vec3(touch.position.x, touch.position.y, 0);
        swipeJump(*this, touch.position.x - startTouchPosition.x, false);
        // A press whose first movement stays inside the threshold is spent: no swipe for it.
        alreadyTouched = true;
    }
    if (touch.phase == platform::TouchPhase::Ended) alreadyTouched = false;
}

void playerMovment::swipe_pc() {
    const platform::Input* in = engine().subsystem<platform::Input>();
    if (!in) return;
    const platform::Input& input = *in;
    const platform::Vec2 pointer = input.mousePosition();
    // Stored before the held-button test, so the press's first call measures zero travel instead
    // of the distance from the previous press.
    if (input.mouseButtonDown(0)) startTouchPosition = platform::Vec3(pointer.x, pointer.y, 0);
    // Tested on each call while the button is held, and the press is spent only once a jump
    // starts. With threshold 5, a slow drag reaching 3, then 4, then 6 jumps on the third call,
    // where swipe would have given up after the first.
    if (input.mouseButton(0) && (canJumpAgain || !isJumping) && !alreadyTouched) {
        endTouchPosition = platform::Vec3(pointer.x, pointer.y, 0);
        if (swipeJump(*this, pointer.x - startTouchPosition.x, true)) alreadyTouched = true;
    }
    if (input.mouseButtonUp(0)) alreadyTouched = false;
}

// The default force is negative, so a swipe to the right pushes toward lower z and goLeft toward
// higher z.
void playerMovment::goRight() {
    if (platform::Rigidbody* body = rb.get()) body->addForce(platform::Vec3(0, 0, rightSwipeForce));
}

void playerMovment::goLeft() {
    if (platform::Rigidbody* body = rb.get()) body->addForce(platform::Vec3(0, 0, leftSwipeForce));
}

// Without a BuildManager the state still changes, and the barycentre and slope keep their earlier
// values.
void playerMovment::transitionToRunning() {
    state = PlayerState::Running;
    if (BuildManager* build = BuildManager::instance.get()) {
        barycenterOfCargos = build->calculateBarycenter();
        slopePlatform = build->getSlope();
    }
}
