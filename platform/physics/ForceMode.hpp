#pragma once

namespace platform {

/// How Rigidbody::addForce reads its vector (world space).
enum class ForceMode {
    Force,          ///< newtons, spread over the next physics step (mass matters)
    Impulse,        ///< newton-seconds, applied at once (mass matters)
    VelocityChange, ///< metres per second, applied at once (mass ignored)
    Acceleration,   ///< metres per second squared over the next physics step (mass ignored)
};

} // namespace platform
