#pragma once
// The controls of the scenes without a level controller, the title and the finale: play starts
// the first level; the shop remembers this scene as the one to come back to. (A player with a
// saved level never sees the title: the game data sends them straight on to that level.)

#include "platform/core/Component.hpp"

class MenuScreen : public platform::Component {
public:
    static void reflect(platform::TypeBuilder<MenuScreen>& t);

    void play();
    void openShop();
};
