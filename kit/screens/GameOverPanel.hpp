#pragma once
// The end of a lost run: two game seconds after Show() the panel appears and the game pauses (time
// scale 0); Restart() reloads the active scene and unpauses. Because the wait runs on game time, a
// Show() while the game is already paused never shows the panel.

#include "platform/core/Component.hpp"

namespace Vantor {

class GameOverPanel : public platform::Component {
public:
    static constexpr float kShowDelay = 2;

    platform::Ref<platform::GameObject> _activatable;

    static void reflect(platform::TypeBuilder<GameOverPanel>& t);

    void Show();
    void Restart();

private:
    platform::Routine Co_Show();
};

} // namespace Vantor
