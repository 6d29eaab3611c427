#pragma once
// The courier's run: it advances along x on its own (in both the frame and the physics step) and
// copies, smoothed, the sideways position of the steering target. Swipes push it sideways and
// start a jump whose window the jump animation's events open and close.

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"

#include <array>
#include <span>

namespace platform {
class Animator;
class Rigidbody;
} // namespace platform

class playerMovment : public platform::Component {
public:
    enum class PlayerState : int { LevelStart = 0, Running = 1 };

    float speed = 5;
    platform::Ref<platform::Animator> animator;
    platform::Ref<platform::GameObject> swerveReference;
    float slopeCoefficient = 5;
    PlayerState state = PlayerState::LevelStart;
    float swipeThresh = 5;
    float rightSwipeForce = -1000;
    float leftSwipeForce = 1000;
    bool isJumping = false;
    bool canJumpAgain = false;
    bool alreadyTouched = false;
    platform::Ref<platform::Rigidbody> rb;
    platform::Vec3 barycenterOfCargos{0};
    float slopePlatform = 0;
    platform::Vec3 startTouchPosition{0};
    platform::Vec3 endTouchPosition{0};

    static void reflect(platform::TypeBuilder<playerMovment>& t);

    void awake() override;
    void update() override;
    void fixedUpdate() override;

    /// One movement step over `dt` (frame time or physics step length).
    void move(float dt);
    void move();
    void levelStartRun();
    void goForward();
    void swipe();
    void swipe_pc();
    void goRight();
    void goLeft();
    void transitionToRunning();
};

std::span<const platform::EnumEntry> enumEntries(playerMovment::PlayerState);
