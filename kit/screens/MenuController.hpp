#pragma once
// A test aid that switches the demo scenes: top-row digits 1 to 6 load the scene of that build
// index (the first digit held down wins) and space reloads the active scene. It survives scene loads;
// a copy arriving with a later scene removes its own object, so the keys are read once.
//
// Digit and space in one frame: both loads are requested in that order, and as the scene manager
// keeps one pending load per frame, the later request (the reload) replaces the earlier one. The
// frame therefore ends with the active scene reloaded, which is also where two back-to-back loads
// would leave the player.

#include "platform/core/Component.hpp"

namespace Vantor {

class MenuController : public platform::Component {
public:
    /// The surviving controller; empty until the first one is created.
    static platform::Ref<MenuController> instance;

    static void reflect(platform::TypeBuilder<MenuController>&) {}

    void awake() override;
    void start() override;
    void update() override;

private:
    void LoadScene(int index);
};

} // namespace Vantor
