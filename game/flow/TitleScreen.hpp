#pragma once
// The title's controls: play starts the first level. (A player with a saved level never sees the
// title: the game data sends them straight on to that level.)

#include "platform/core/Component.hpp"

class TitleScreen : public platform::Component {
public:
    static void reflect(platform::TypeBuilder<TitleScreen>& t);

    void play();
};
