#pragma once
// The small options menu of a scene: a button slides it open and shut (two animation states whose
// closing clip calls optionClosed at its end), sound off and on, a restart of the saved level and a
// reset of all saved data.

#include "platform/core/Component.hpp"
#include "platform/core/GameObject.hpp"

namespace platform {
class Animator;
}

class OptionsManager : public platform::Component {
public:
    platform::Ref<platform::Animator> optionsButton;
    platform::Ref<platform::GameObject> openSoundButton;
    platform::Ref<platform::GameObject> closeSoundButton;
    bool optionsMenuOpen = false;

    static constexpr const char* kOpenState = "Base Layer.options_go_up";
    static constexpr const char* kCloseState = "Base Layer.options_go_down";

    static void reflect(platform::TypeBuilder<OptionsManager>& t);

    void optionButtonClicked();
    void optionClosed();
    void closeSound();
    void openSound();
    void restartData();
    void restartLevel();
};
