#pragma once
// Shows run-stage controls (the joystick) once the level reaches the run stage, so that during
// building they neither show nor follow the fingers that place blocks.

#include "platform/core/Component.hpp"

#include <vector>

class RunStageVisibility : public platform::Component {
public:
    std::vector<platform::Ref<platform::GameObject>> objects;
    bool shown = false;

    static void reflect(platform::TypeBuilder<RunStageVisibility>& t);

    void update() override;
};
