#pragma once
// The analytics reporter: one progression event (status, "Level_<completed levels>", stage) per call,
// sent to the engine's analytics client. A persistent singleton: the first one survives scene loads
// and a later copy removes its own object.

#include "platform/core/Component.hpp"

#include <string>

class ProgressionEvents : public platform::Component {
public:
    static platform::Ref<ProgressionEvents> instance;

    static void reflect(platform::TypeBuilder<ProgressionEvents>& t);

    void awake() override;

    void startBuildEvent();
    void completeBuildEvent();
    void startRunnerEvent();
    void completeRunnerEvent();

    /// "Level_" and the global level index of the game data (0 without game data).
    static std::string levelName();
};
