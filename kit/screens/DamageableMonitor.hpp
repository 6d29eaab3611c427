#pragma once
// Shows a target's hit points on a label in the 3D scene; every hit writes the remaining points
// (which can go below zero).

#include "kit/battle/HitDamageInfo.hpp"
#include "platform/core/Component.hpp"

#include <string>

namespace platform {
class TextMesh;
}

namespace Vantor {
class Damageable;
}

namespace Vantor::Monitors {

class DamageableMonitor : public platform::Component {
public:
    platform::Ref<Damageable> _damageable;
    platform::Ref<platform::TextMesh> _hitPointText;

    static void reflect(platform::TypeBuilder<DamageableMonitor>& t);

    void SetText(std::string text);

    void onEnable() override;

private:
    void Damageable_OnTakingHit(HitDamageInfo hitDamageInfo);
};

} // namespace Vantor::Monitors
