/*
 * Registers the three battle components under their class names; BattleResult and HitDamageInfo
 * are plain types and get no entry.
 */
#include "kit/Kit.hpp"
#include "kit/battle/BattleArea.hpp"
#include "kit/battle/BattleAreaTrigger.hpp"
#include "kit/battle/Damageable.hpp"
#include "platform/core/Engine.hpp"

namespace Vantor {

void registerBattleTypes(platform::Engine& engine) {
    auto& r = engine.registry();
    r.component<BattleArea>("BattleArea");
    r.component<BattleAreaTrigger>("BattleAreaTrigger");
    r.component<Damageable>("Damageable");
}

} // namespace Vantor
