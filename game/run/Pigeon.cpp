/*
 * Tests each frame whether the courier is near, then leaves the movement to a routine that never
 * ends by itself. Each round of the routine plays the jump clip, tweens the pigeon forward, waits,
 * draws a heading and tweens the turn. moveStarted keeps update from launching a second routine
 * over the first.
 */
#include "game/run/Pigeon.hpp"

#include "game/flow/levelManager.hpp"
#include "game/run/NearnessTest.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/tween/Tweens.hpp"

void Pigeon::reflect(platform::TypeBuilder<Pigeon>& t) {
    t.field("animator", &Pigeon::animator)
        .field("moveType", &Pigeon::moveType)
        .field("jumpDistance", &Pigeon::jumpDistance)
        .field("jumpTime", &Pigeon::jumpTime)
        .field("rotateTime", &Pigeon::rotateTime)
        .field("animationTime", &Pigeon::animationTime)
        .field("startMoveDistance", &Pigeon::startMoveDistance)
        .field("playerMask", &Pigeon::playerMask)
        .field("moveStarted", &Pigeon::moveStarted)
        .op("move", &Pigeon::move);
}

void Pigeon::awake() {
    // A controller with no clip playing yet reports no length; the hop then keeps its default.
    if (platform::Animator* a = animator.get())
        if (const float length = a->currentStateLength(0); length > 0) animationTime = length;
}

void Pigeon::update() {
    if (moveStarted) return;
    if (!courierWithin(engine(), transform().position(), startMoveDistance, playerMask)) return;
    move();
    moveStarted = true;
}

void Pigeon::move() {
    startRoutine(hop());
}

platform::Routine Pigeon::hop() {
    // The wait is separate from the length of the hop tween, which is animationTime: with a clip
    // of 0.4 s and jumpTime 1 the pigeon lands and then stands for 0.6 s before it turns.
    platform::WaitForSeconds afterHop{jumpTime};
    platform::WaitForSeconds afterTurn{rotateTime * 0.5f};
    for (;;) {
        if (platform::Animator* a = animator.get()) a->play("Base Layer.pigeon jump", 0, 0);
        platform::Transform& self = transform();
        // The landing point is fixed here from the present position and facing.
        platform::tw::move(self, self.position() + self.forward() * jumpDistance, animationTime)
            .setEase(moveType);
        co_await afterHop;

        const levelManager* level = levelManager::instance.get();
        const platform::GameObject* left = level ? level->leftBorder.get() : nullptr;
        const platform::GameObject* right = level ? level->rightBorder.get() : nullptr;
        const float z = self.position().z;
        // Without borders the pigeon counts as inside the street.
        const float leftZ = left ? left->transform().position().z : z;
        const float rightZ = right ? right->transform().position().z : z;
        // Past the left border a roll of 30 gives 30 + 90 = 120, which points towards smaller z;
        // past the right one a roll of 200 gives 290, returned as -70, which points towards larger
        // z. Between the borders the whole circle is open.
        const int heading =
            turnHeading(z, leftZ, rightZ, [this](int lo, int hi) { return engine().random().range(lo, hi); });
        const platform::Quat q = self.rotation();
        platform::tw::rotate(self, platform::Vec3(q.x, static_cast<float>(heading), q.z), 0.5f,
                             platform::RotateMode::Fast);
        co_await afterTurn;
    }
}
