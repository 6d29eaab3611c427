#pragma once
// Engine modules (physics, input, rendering, tweens, cameras, ...) plug into the frame loop here.
// Each stage is called in the order the modules were installed.

namespace platform {

class Engine;
class GameObject;

class Subsystem {
public:
    virtual ~Subsystem() = default;
    /// Frame stage 1: read this frame's input.
    virtual void readInput(Engine&) {}
    /// Inside each physics step, after every component's fixedUpdate: simulate and report contacts.
    virtual void physicsStep(Engine&, float /*dt*/) {}
    /// After routines: advance time-driven work (tweens).
    virtual void advance(Engine&, float /*dt*/, float /*unscaledDt*/) {}
    /// After late frame steps: place the cameras.
    virtual void resolveCameras(Engine&) {}
    /// Draw the frame.
    virtual void draw(Engine&) {}
    /// An object moved to another parent.
    virtual void objectReparented(GameObject&) {}
    /// The scene is about to be replaced by a load.
    virtual void sceneUnloading(Engine&) {}
    /// A new scene has loaded and its objects are awake.
    virtual void sceneLoaded(Engine&) {}
};

} // namespace platform
