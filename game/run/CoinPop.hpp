#pragma once
// A coin label that, each time it is shown, rises from where it stands, grows in and hides itself
// again, so that labels shown one after another over the courier never pile up.

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"

class CoinPop : public platform::Component {
public:
    float rise = 1.2f;
    float duration = 0.9f;

    static void reflect(platform::TypeBuilder<CoinPop>& t);

    void awake() override;
    void onEnable() override;

private:
    platform::Routine pop();
    platform::Vec3 home_{0};
    platform::Vec3 scale_{1};
};
