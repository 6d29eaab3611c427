/*
 * Connects a Damageable's hit event to a text label. Enabling writes the current points once, and
 * from then on the listener supplies the number.
 */
#include "kit/screens/DamageableMonitor.hpp"

#include "kit/battle/Damageable.hpp"
#include "platform/render/TextMesh.hpp"

namespace Vantor::Monitors {

void DamageableMonitor::reflect(platform::TypeBuilder<DamageableMonitor>& t) {
    t.field("_damageable", &DamageableMonitor::_damageable)
        .field("_hitPointText", &DamageableMonitor::_hitPointText)
        .op("SetText", &DamageableMonitor::SetText);
}

void DamageableMonitor::SetText(std::string text) {
    if (platform::TextMesh* label = _hitPointText.get()) label->text = std::move(text);
}

void DamageableMonitor::onEnable() {
    Damageable* damageable = _damageable.get();
    // Without a target nothing is connected and the label keeps its text.
    if (!damageable) return;
    // One more listener per enabling; each writes the same text, so the label reads the same.
    keepConnected(
        damageable->OnTakingHit.listeners.connect(this, &DamageableMonitor::Damageable_OnTakingHit));
    SetText(std::to_string(damageable->HitPoint()));
}

void DamageableMonitor::Damageable_OnTakingHit(HitDamageInfo hitDamageInfo) {
    // The number comes from the hit's own data, so the Damageable is not asked again.
    SetText(std::to_string(hitDamageInfo.RemainingHitPoint));
}

} // namespace Vantor::Monitors
