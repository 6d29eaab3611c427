#pragma once
// Steps an engine with a simulated clock: each frame advances real and game time by a fixed step,
// so every run repeats exactly.

namespace platform {

class Engine;

class HeadlessRunner {
public:
    explicit HeadlessRunner(Engine& engine, float step = 1.0f / 60.0f) : engine_(engine), step_(step) {}
    void step(int frames = 1);
    /// Steps until `seconds` of real time have passed.
    void runFor(float seconds);
    float stepLength() const { return step_; }
    void setStepLength(float s) { step_ = s; }

private:
    Engine& engine_;
    float step_;
};

} // namespace platform
