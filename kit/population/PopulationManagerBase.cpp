#include "kit/population/PopulationManagerBase.hpp"

#include "kit/population/PopulatedEntity.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Math.hpp"
#include "platform/physics/PhysicsWorld.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Vantor::PopulationManagers {

void PopulationManagerBase::Initialize() {
    const platform::Template* prefab = populatedEntityPrefab.get();
    if (!prefab) {
        platform::log::error(gameObject().path() + ": population manager has no populatedEntityPrefab");
        return;
    }
    platform::GameObject* root = instantiateRoot.get();
    _shownPopulatedEntities.reserve(static_cast<std::size_t>(std::max(0, maxPopulationCount)));
    _hiddenPopulatedEntities.reserve(static_cast<std::size_t>(std::max(0, maxPopulationCount)));
    for (int i = 0; i < maxPopulationCount; ++i) {
        // Under the spawn root the copy keeps the template's local placement; otherwise it stands
        // at the template's own placement at the scene root.
        platform::GameObject& copy = _shouldSpawnEntitiesAsChild && root
                                         ? engine().instantiate(*prefab, &root->transform())
                                         : engine().instantiate(*prefab);
        auto* entity = copy.getComponent<PopulatedEntity::PopulatedEntity>();
        if (!entity) {
            platform::log::error(gameObject().path() + ": populatedEntityPrefab has no PopulatedEntity");
            engine().destroy(copy);
            return;
        }
        entity->Initialize(*this);
        _hiddenPopulatedEntities.push_back(entity);
    }
    // Members hidden before their colliders ever entered the world get their records when shown.
    if (auto* physics = engine().subsystem<platform::PhysicsWorld>())
        physics->reserveFor(prefab->root(), maxPopulationCount);
}

void PopulationManagerBase::AddPopulation(int amount) {
    // The most negative amount has no positive twin; any count past the shown one empties alike.
    if (amount < 0)
        DepopulateMultiple(amount == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max()
                                                                     : -amount);
    else
        PopulateMultiple(amount);
}

void PopulationManagerBase::MultiplyPopulation(float ratio) {
    const int shown = static_cast<int>(_shownPopulatedEntities.size());
    // Products past any pool size fill or empty the population all the same; held within int range
    // they also round to a defined integer.
    const float p = std::clamp(static_cast<float>(shown) * ratio, -1e9f, 1e9f);
    const int t = platform::math::roundToInt(p);
    const int d = std::abs(t - shown);
    if (ratio > 1)
        PopulateMultiple(d);
    else
        DepopulateMultiple(d);
}

void PopulationManagerBase::PopulateMultiple(int amount) {
    const int s = static_cast<int>(_shownPopulatedEntities.size());
    const int m = maxPopulationCount;
    if (s >= m) return;
    const int n = amount > m - s ? m - s : amount;
    for (int i = 0; i < n; ++i)
        Populate();
    OnPopulationChanged();
}

void PopulationManagerBase::DepopulateMultiple(int amount) {
    const int s = static_cast<int>(_shownPopulatedEntities.size());
    if (s == 0) return;
    const int n = amount > s ? s : amount;
    for (int i = 0; i < n; ++i)
        Depopulate();
    OnPopulationChanged();
}

void PopulationManagerBase::OnPopulationChanged() {
    const int shown = static_cast<int>(_shownPopulatedEntities.size());
    PopulationChanged.raise(shown);
    if (_shownPopulatedEntities.empty()) OnLastEntityDied.invoke();
}

int PopulationManagerBase::shownIndexOf(const PopulatedEntity::PopulatedEntity& entity) const {
    for (std::size_t i = 0; i < _shownPopulatedEntities.size(); ++i)
        if (_shownPopulatedEntities[i].get() == &entity) return static_cast<int>(i);
    return -1;
}

} // namespace Vantor::PopulationManagers

namespace Vantor::PopulationManagers {

bool PopulationManagerBase::DepopulateLast() {
    if (_shownPopulatedEntities.empty()) return false;
    auto* e = _shownPopulatedEntities.back().get();
    if (!e) {
        _shownPopulatedEntities.pop_back();
        return false;
    }
    if (PopulationManagerBase* owner = e->PopulationManagerBase())
        owner->Depopulate(*e);
    else
        _shownPopulatedEntities.pop_back();
    return true;
}

} // namespace Vantor::PopulationManagers
