/*
 * Gathers the Collectables under this object in awake and, between onEnable and onDisable, listens
 * to their Collected events. One raise runs through the whole group.
 */
#include "kit/collectables/CollectableChoice.hpp"

#include "kit/collectables/Collectable.hpp"
#include "platform/core/Engine.hpp"

namespace Vantor {

void CollectableChoice::reflect(platform::TypeBuilder<CollectableChoice>& t) {
    t.field("_collectables", &CollectableChoice::_collectables);
}

void CollectableChoice::awake() {
    // The list is rebuilt from the hierarchy, so entries already in the field do not survive.
    _collectables.clear();
    for (Collectable* c : gameObject().getComponentsInChildren<Collectable>())
        _collectables.emplace_back(c);
}

void CollectableChoice::onEnable() {
    for (const auto& c : _collectables)
        if (Collectable* collectable = c.get())
            _collected.push_back(
                collectable->Collected.connect(this, &CollectableChoice::Collectable_Collected));
}

void CollectableChoice::onDisable() {
    _collected.clear();
}

void CollectableChoice::Collectable_Collected(Collectable* obj) {
    for (const auto& c : _collectables) {
        Collectable* collectable = c.get();
        if (!collectable) continue;
        if (collectable == obj) collectable->gameObject().setActive(false);
        // The flag goes to the winner and the others alike; only the winner is deactivated.
        collectable->IsCollected = true;
    }
}

} // namespace Vantor
