#pragma once
// A dog on the street: once it notices the courier it slides over to the courier's side and looks
// at it, runs at it while the courier is close, and faces down the street once it has been passed.

#include "platform/core/Component.hpp"
#include "platform/physics/LayerMask.hpp"

class pug : public platform::Component {
public:
    float speed = 5;
    float moveStartDistance = 0;
    float seeZone = 20;
    platform::LayerMask playerMask;
    bool targetFound = false;

    static void reflect(platform::TypeBuilder<pug>& t);

    void fixedUpdate() override;
    void move();
};
