// What scenes see of the battle types.

#include "kit/CrowdScene.hpp"
#include "support/Registration.hpp"

namespace {

// Each entry names a type, its fields in order, and a last list that holds only Damageable's
// TakeHit. A field renamed or moved within its class needs the same edit here, since scenes refer
// to these members by name.
TEST(BattleRegistration, EveryTypeWithItsFieldsInDeclarationOrder) {
    kit_test::CrowdScene s;
    testing_support::expectRegistered(
        s->registry(), {
                           {"BattleArea",
                            {"_visual", "_battlingEntityMoveSpeed", "_allyCrowdManager", "_enemyCrowdManager",
                             "_interactors"},
                            {}},
                           {"BattleAreaTrigger",
                            {"_battleAreaPrefab", "_crowdManager", "_populationCountToAdd", "_battleArea"},
                            {}},
                           {"Damageable", {"_hitPoint", "OnTakingHit", "_onDied"}, {"TakeHit"}},
                       });
}

} // namespace
