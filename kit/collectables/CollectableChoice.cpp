#include "kit/collectables/CollectableChoice.hpp"

#include "kit/collectables/Collectable.hpp"
#include "platform/core/Engine.hpp"

namespace Vantor {

void CollectableChoice::reflect(platform::TypeBuilder<CollectableChoice>& t) {
    t.field("_collectables", &CollectableChoice::_collectables);
}

void CollectableChoice::awake() {
    _collectables.clear();
    for (Collectable* c : gameObject().getComponentsInChildren<Collectable>())
        _collectables.emplace_back(c);
}

void CollectableChoice::onEnable() {
    for (const auto& c : _collectables)
        if (Collectable* collectable = c.get())
            collectable->Collected.subscribe(this, &CollectableChoice::Collectable_Collected);
}

void CollectableChoice::onDisable() {
    for (const auto& c : _collectables)
        if (Collectable* collectable = c.get())
            collectable->Collected.unsubscribe(this, &CollectableChoice::Collectable_Collected);
}

void CollectableChoice::Collectable_Collected(Collectable* obj) {
    for (const auto& c : _collectables) {
        Collectable* collectable = c.get();
        if (!collectable) continue;
        if (collectable == obj) collectable->gameObject().setActive(false);
        collectable->IsCollected = true;
    }
}

} // namespace Vantor
