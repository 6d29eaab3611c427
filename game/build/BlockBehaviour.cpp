/*
 * Drives one block through both stages by changing its transform, its Rigidbody state and its
 * membership of the BuildManager lists. While the checker is unlocked, each physics step lowers
 * the block and may snap it to a lane; once BlockChecker locks it, contacts and scripted motions
 * take over. A throw ends with the body dynamic again, and the next contact with a settled block
 * makes it kinematic and returns it to holdingBlocks. Those lists are shared with
 * BlocksRotationHandler, which poses whatever is in holdingBlocks, so a block that leaves the
 * stack has to leave them too.
 */
#include "game/build/BlockBehaviour.hpp"

#include "game/build/BlockChecker.hpp"
#include "game/build/BuildManager.hpp"
#include "game/build/Stage.hpp"
#include "game/build/TouchManager.hpp"
#include "game/build/blockData.hpp"
#include "game/meta/Tutorial_Manager.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/input/Input.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/render/Camera.hpp"
#include "platform/tween/Tweens.hpp"

#include <cmath>

using platform::GameObject;
using platform::Vec3;
namespace tw = platform::tw;

void BlockBehaviour::reflect(platform::TypeBuilder<BlockBehaviour>& t) {
    t.field("checker", &BlockBehaviour::checker)
        .field("rotationConstraint", &BlockBehaviour::rotationConstraint)
        .field("onPlatform", &BlockBehaviour::onPlatform)
        .field("throwMovmentType", &BlockBehaviour::throwMovmentType)
        .field("giveCargoMovmentType", &BlockBehaviour::giveCargoMovmentType)
        .field("blockXRot", &BlockBehaviour::blockXRot)
        .op("move", &BlockBehaviour::move)
        .op("fall", &BlockBehaviour::fall)
        .op("adjustRotationConstraint", &BlockBehaviour::adjustRotationConstraint)
        .op("goToThrowPositionCourotine", &BlockBehaviour::goToThrowPositionCourotine)
        .op("goDown", &BlockBehaviour::goDown)
        .op("fallFromTower", &BlockBehaviour::fallFromTower)
        .op("destroy", &BlockBehaviour::destroy);
}

namespace {

// Makes angles just below a full turn compare as small negative ones: 350 becomes -10, while 10
// stays 10. Exactly 180 becomes -180.
float signedDegrees(float degrees) {
    return degrees >= 180 ? degrees - 360 : degrees;
}

void openTutorialStartOnEvent3(BuildManager& build) {
    if (Tutorial_Manager* tutorial = build.tutorial_Manager.get())
        if (tutorial->currentEvent == 3) tutorial->openStartEvent();
}

} // namespace

void BlockBehaviour::awake() {
    rb = getComponent<platform::Rigidbody>();
    animator = getComponent<platform::Animator>();
}

// Looks the component up again and refreshes rb, so a Rigidbody added after awake is found.
// adjustRotationConstraint reads rb directly and so works with the result of the last lookup.
platform::Rigidbody* BlockBehaviour::body() {
    rb = getComponent<platform::Rigidbody>();
    return rb.get();
}

void BlockBehaviour::fixedUpdate() {
    const BlockChecker* c = checker.get();
    // A block without a checker is never steered from here.
    if (c && !c->locked) move();
}

void BlockBehaviour::update() {
    if (stageIsBuilding()) adjustRotationConstraint();
}

// ---- Steering -------------------------------------------------------------------------------------

void BlockBehaviour::fall() {
    const BuildManager* build = BuildManager::instance.get();
    if (!build) return;
    // World space keeps the descent vertical even when the block is tilted. The step uses the
    // fixed time, so at fallSpeed 2 and a step of 0.02 the block sinks 0.04.
    transform().translate({0, -build->fallSpeed * engine().time().fixedDeltaTime, 0}, platform::Space::World);
}

void BlockBehaviour::move() {
    // Comes before the input checks, so the block keeps sinking when nothing is pressed or the
    // camera is missing.
    fall();
    const platform::Input* input = engine().subsystem<platform::Input>();
    if (!input || !input->mouseButton(0)) return;
    const BuildManager* build = BuildManager::instance.get();
    const TouchManager* touch = TouchManager::instance.get();
    const platform::Camera* camera = platform::Camera::main(engine());
    if (!build || !touch || !camera) return;
    const GameObject* point = touch->referencePoint.get();
    const GameObject* plat = build->platform.get();
    if (!point || !plat) return;

    // The reference point is projected to the screen and back at the camera's distance to the
    // platform, which gives the z it covers at that depth.
    const Vec3 screen = camera->worldToScreenPoint(point->transform().position());
    const float depth = glm::distance(camera->transform().position(), plat->transform().position());
    const float targetZ = camera->screenToWorldPoint({screen.x, screen.y, depth}).z;

    float lane = 0;
    float best = 0;
    bool any = false;
    // Picks the nearest lane. With lanes -1, 0 and 1 and a target of 0.4 the distances are 1.4,
    // 0.4 and 0.6, so lane 0 wins. The any flag accepts the first lane whatever its distance, and
    // on a tie the earlier lane stays.
    for (float z : build->blockGridTransformsZ) {
        const float d = std::fabs(z - targetZ);
        if (!any || d < best) {
            lane = z;
            best = d;
            any = true;
        }
    }
    const Vec3 p = transform().position();
    transform().setPosition({p.x, p.y, lane});
}

void BlockBehaviour::adjustRotationConstraint() {
    blockXRot = signedDegrees(transform().eulerAngles().x);
    const blockData* data = getComponent<blockData>();
    const float stable = data ? data->currentStableRotationX : 0.0f;
    platform::Rigidbody* body = rb.get();
    if (!body) return;
    // With a stable angle of 0 and a tolerance of 5, a reading of 357 becomes -3 and counts as
    // upright, while 8 selects the sliding constraints.
    body->setConstraints(std::fabs(blockXRot - stable) < rotationConstraint ? platform::ConstraintsUpright
                                                                            : platform::ConstraintsSliding);
}

// ---- Contacts -------------------------------------------------------------------------------------

void BlockBehaviour::onCollisionEnter(const platform::Collision& collision) {
    GameObject* other = collision.gameObject;
    BuildManager* build = BuildManager::instance.get();
    if (!other || !build) return;
    GameObject* self = &gameObject();

    if (other->compareTag("floor")) {
        build->removeObject(self);
        build->removeHoldingObject(self);
        build->removeOnPlatformObject(self);
        // A thrown block can miss the stack; the list of thrown blocks must not keep a dead entry.
        for (auto it = build->throwedBlocks.begin(); it != build->throwedBlocks.end(); ++it)
            if (it->get() == self) {
                // Erasing invalidates the iterator, so the loop must stop right after it.
                build->throwedBlocks.erase(it);
                break;
            }
        // Runs after the removals, so the manager works from lists that no longer hold this block.
        build->updateStartTranformOnFall();
        destroy();
    }
    if (other->name() == "Holding Platform") {
        // Must be tested before this block is added, since afterwards the list would no longer be
        // empty and the first arrival could not be recognised.
        if (build->blocksOnPlatform.empty()) build->stabilizeAllHoldingBlocks();
        build->addOnPlatformObject(self);
        onPlatform = true;
        openTutorialStartOnEvent3(*build);
    }
    // Settling needs this block to be thrown and the other one not to be, so two blocks still in
    // flight cannot settle on each other.
    if (other->compareTag("block") && stageIsRunning() && other != self &&
        BuildManager::contains(build->throwedBlocks, self) &&
        BuildManager::contains(build->onSceneBlocks, self) &&
        !BuildManager::contains(build->throwedBlocks, other)) {
        // From here BlocksRotationHandler writes the pose of the held block, and a kinematic body
        // does not answer that with forces of its own.
        if (platform::Rigidbody* b = body()) b->setKinematic(true);
        if (blockData* data = getComponent<blockData>()) data->initializeBlockData();
        build->addHoldingObject(self);
        // Leaving throwedBlocks keeps later contacts from settling this block again and lets it
        // act as the landing surface for the next thrown one.
        for (auto it = build->throwedBlocks.begin(); it != build->throwedBlocks.end(); ++it)
            if (it->get() == self) {
                build->throwedBlocks.erase(it);
                break;
            }
    }
}

void BlockBehaviour::onTriggerEnter(platform::Collider& other) {
    if (!other.gameObject().compareTag("obstacle")) return;
    if (platform::Rigidbody* b = body()) {
        b->setKinematic(false);
        b->setConstraints(platform::ConstraintsFree);
    }
}

// ---- Scripted motions -----------------------------------------------------------------------------

void BlockBehaviour::goToThrowPosition(float toThrowPosTime, float toThrowedPosTime, float toRepeatPosTime) {
    startAsync(throwSequence(toThrowPosTime, toThrowedPosTime, toRepeatPosTime));
}

// Three legs on local axes: out by 1 on x, up beside the stack, then back by 1. The durations are
// in seconds, so each wait multiplies by 1000 to match its tween; 0.2 waits 200 ms.
platform::Routine BlockBehaviour::throwSequence(float a, float b, float c) {
    tw::localMoveX(transform(), transform().localPosition().x + 1, a);
    co_await platform::delayMs(a * 1000);

    if (BuildManager* build = BuildManager::instance.get()) {
        build->removeOnPlatformObject(&gameObject());
        onPlatform = false;
        // Checked after the removal, so it is the last bottom block leaving that triggers
        // downBlocks.
        if (build->blocksOnPlatform.empty()) build->downBlocks();
    }

    const BuildManager* build = BuildManager::instance.get();
    // Read after downBlocks has been called. A height of 3 gives a local y target of 5; without a
    // manager the fallback of 2 gives 4.
    const float height = build ? build->getHeight() : 2.0f;
    tw::localMoveY(transform(), height + 2, b).setEase(throwMovmentType);
    const blockData* data = getComponent<blockData>();
    tw::rotate(transform(), {data ? data->currentStableRotationX : 0.0f, 0, 0}, b);
    co_await platform::delayMs(b * 1000);

    tw::localMoveX(transform(), transform().localPosition().x - 1, c);
    // The last leg is not awaited, so the body turns dynamic while the block is still sliding
    // back. The this-> is required because the new local hides the method of the same name.
    if (platform::Rigidbody* body = this->body()) {
        body->setKinematic(false);
        body->setConstraints(platform::ConstraintsVerticalOnly);
        setKinematicInactive(body);
    }
}

void BlockBehaviour::setKinematicInactive(platform::Rigidbody* target) {
    // The delayed call holds a Ref instead of the raw pointer, because the body can be destroyed
    // during the wait.
    platform::Ref<platform::Rigidbody> ref = target;
    afterRealtime(200, [ref] {
        if (platform::Rigidbody* b = ref.get()) {
            b->setKinematic(false);
            b->setConstraints(platform::ConstraintsVerticalOnly);
        }
    });
}

void BlockBehaviour::goToThrowPositionCourotine(float duration) {
    startRoutine(glideToThrowPosition(duration));
}

platform::Routine BlockBehaviour::glideToThrowPosition(float duration) {
    platform::log::info("going");
    const BuildManager* build = BuildManager::instance.get();
    if (!build || !build->toThrowPosition) co_return;
    const Vec3 start = transform().position();
    const Vec3 target = build->toThrowPosition->transform().position();
    float elapsed = 0;
    // With a duration of 0.1 and frames of 0.04, t runs 0, 0.4, 0.8 and the loop ends before
    // reaching 1. The assignment after it closes the gap, and a zero duration jumps straight there
    // without dividing.
    while (elapsed < duration) {
        const float t = std::clamp(elapsed / duration, 0.0f, 1.0f);
        transform().setPosition(start + (target - start) * t);
        elapsed += engine().time().deltaTime;
        co_await platform::nextFrame();
    }
    transform().setPosition(target);
}

void BlockBehaviour::goToCustomer(GameObject& customer, float goTime) {
    tw::move(transform(), customer.transform().position(), goTime).setEase(giveCargoMovmentType);
    if (BuildManager* build = BuildManager::instance.get()) {
        GameObject* self = &gameObject();
        // The block leaves the lists at take-off, not on arrival; otherwise rotateBlocks would
        // keep overwriting its position during the flight.
        build->removeOnPlatformObject(self);
        build->removeHoldingObject(self);
        build->removeObject(self);
        onPlatform = false;
        if (build->blocksOnPlatform.empty()) build->downBlocks();
    }
    transform().setParent(nullptr, true);
}

void BlockBehaviour::goDown() {
    // Disabled first so that animation no longer drives the pose that physics is about to take
    // over.
    if (platform::Animator* a = animator.get()) a->setEnabled(false);
    platform::Rigidbody* b = body();
    if (!b) return;
    b->setKinematic(false);
    platform::log::info("falled");
    b->setConstraints(platform::ConstraintsVerticalOnly);
    setKinematicInactive(b);
}

// Leaves the manager's lists alone because rotateBlocks calls this while iterating holdingBlocks;
// the caller removes the block afterwards.
void BlockBehaviour::fallFromTower(float fallForce) {
    platform::Rigidbody* b = body();
    if (!b) b = &gameObject().addComponent<platform::Rigidbody>();
    rb = b;
    transform().setParent(nullptr, true);
    // Must precede addForce, as a kinematic body ignores forces. A positive fallForce pushes
    // towards negative z.
    b->setKinematic(false);
    b->setConstraints(platform::ConstraintsFree);
    b->addForce({0, 0, -fallForce}, platform::ForceMode::Force);
    // No more steering or constraint switching; the contact rules stay, so the floor still takes it.
    setEnabled(false);
}

// Takes the block out of two lists before destroying it; the floor contact clears the platform and
// thrown lists itself beforehand.
void BlockBehaviour::destroy() {
    if (BuildManager* build = BuildManager::instance.get()) {
        build->removeObject(&gameObject());
        build->removeHoldingObject(&gameObject());
    }
    engine().destroy(gameObject());
}
