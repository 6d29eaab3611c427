#pragma once
// Turns the raw pointer into the signals the game reads: taps (a touch that ends close to where it
// began), swipes, whether a touch lies over the user interface, and the steering point that
// horizontal drags push sideways. A persistent singleton: the first one survives scene loads and
// later copies remove their own object.

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"

class TouchManager : public platform::Component {
public:
    platform::Vec2 startTouchPos{1000, 1000};
    platform::Vec2 endTouchPos{-1000, -1000};
    platform::Vec2 currentTouchPos{-1000, -1000};
    /// Suppresses the run-stage throw; cleared when a touch ends.
    bool touchedOnUI = false;
    /// Raised when a touch begins and whenever it is more than 50 px from its start; lowered 200 ms
    /// (real time) later.
    bool swiped = false;
    /// The steering point (its local z runs along the tower's sideways direction).
    platform::Ref<platform::GameObject> referencePoint;
    platform::Vec3 originalPos{0};
    float maxDisplacement = 0.2f;
    float maxPositionX = 2;
    float displacmentForce = 5;
    platform::Vec2 _anchorPosition{0, 0};
    platform::Vec2 offScreen{-1000, -1000};

    static platform::Ref<TouchManager> instance;

    static void reflect(platform::TypeBuilder<TouchManager>& t);

    float getTouchDistance() const;
    float getCurrentTouchDistance() const;
    float getCurrentTouchDistanceX() const;
    bool touchOnUI() const;
    void swipeOff();
    float GetInput();
    float GetDisplacement(float inputX) const;
    float SmoothOutDisplacement(float displacementX) const;
    platform::Vec3 GetNewLocalPosition(float displacementX) const;
    platform::Vec3 GetLimitedLocalPosition(platform::Vec3 position) const;
    void setReferenceToOriginalPos();

    void awake() override;
    void start() override;
    void update() override;
};
