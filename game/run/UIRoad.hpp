#pragma once
// Marks the road bar's two ends for the scene's authors; nothing reads it.

#include "platform/core/Component.hpp"

class UIRoad : public platform::Component {
public:
    platform::Ref<platform::GameObject> startPos;
    platform::Ref<platform::GameObject> endPos;

    static void reflect(platform::TypeBuilder<UIRoad>& t);
};
