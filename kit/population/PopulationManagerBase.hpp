#pragma once
// A population: a fixed pool of entities of which some are shown and the rest wait hidden. Requests to
// add n, remove n or multiply by r become single show and hide steps, and every change is announced.
// Every entity of the pool is in exactly one of the two lists.
//
// Events are open subscriber lists raised over the list as it stood when the raise began:
//   PopulationChanged(shown count), PopulatedEntityEnabled(entity), PopulatedEntityDisabled(entity).
// OnLastEntityDied is wired in the scene.

#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"
#include "platform/core/Handle.hpp"
#include "platform/core/SceneEvent.hpp"

#include <vector>

namespace platform {
class GameObject;
class Template;
} // namespace platform

namespace Vantor::PopulatedEntity {
class PopulatedEntity;
}

namespace Vantor::PopulationManagers {

using EntityList = std::vector<platform::Ref<PopulatedEntity::PopulatedEntity>>;

class PopulationManagerBase : public platform::Component {
public:
    // Counters and labels listen from the start; an arena listens to both crowds for a battle.
    PopulationManagerBase() { PopulationChanged.reserve(8); }
    /// Pool size, taken when the pool is built, and the cap on the shown count; raising it later
    /// grows nothing, so scenes give it a generous value.
    int maxPopulationCount = 20;
    platform::TemplateRef populatedEntityPrefab;
    bool _shouldSpawnEntitiesAsChild = true;
    platform::Ref<platform::GameObject> instantiateRoot;
    platform::SceneEvent OnLastEntityDied;
    /// In order of appearance.
    EntityList _shownPopulatedEntities;
    /// Used as a stack: the last hidden entity is the next one shown.
    EntityList _hiddenPopulatedEntities;

    platform::Event<int> PopulationChanged;
    platform::Event<PopulatedEntity::PopulatedEntity&> PopulatedEntityEnabled;
    platform::Event<PopulatedEntity::PopulatedEntity&> PopulatedEntityDisabled;

    template <class B>
    static void reflectBase(B& t);

    int MaxPopulationCount() const { return maxPopulationCount; }
    const EntityList& ShownPopulatedEntities() const { return _shownPopulatedEntities; }
    const EntityList& HiddenPopulatedEntities() const { return _hiddenPopulatedEntities; }

    /// Builds the pool: `maxPopulationCount` copies of the template, all hidden.
    virtual void Initialize();
    /// Hides this entity (the owner's rules decide what else happens).
    virtual void Depopulate(PopulatedEntity::PopulatedEntity& populatedEntity) = 0;

    /// amount < 0 removes -amount members, otherwise adds amount (capped by the pool).
    void AddPopulation(int amount);
    /// Scales the shown count by `ratio`, rounding halves to even.
    void MultiplyPopulation(float ratio);
    // Test buttons.
    void PopulateOne() { AddPopulation(1); }
    void DepopulateOne() { AddPopulation(-1); }
    void PopulateTen() { AddPopulation(10); }
    void DepopulateTen() { AddPopulation(-10); }

protected:
    /// Shows one entity (nothing when the hidden list is empty).
    virtual void Populate() = 0;
    /// Hides one entity (nothing when the shown list is empty).
    virtual void Depopulate() = 0;
    /// Raises PopulationChanged with the shown count and, at zero, OnLastEntityDied.
    virtual void OnPopulationChanged();
    /// Hides the last shown entity through its owner; false when there was none, or it was gone.
    bool DepopulateLast();

    /// Index of the entity in the shown list, or -1.
    int shownIndexOf(const PopulatedEntity::PopulatedEntity& entity) const;

private:
    void PopulateMultiple(int amount);
    void DepopulateMultiple(int amount);
};

template <class B>
void PopulationManagerBase::reflectBase(B& t) {
    t.field("maxPopulationCount", &PopulationManagerBase::maxPopulationCount)
        .limits(0, 5000, "every member is spawned up front, each a whole object tree")
        .field("populatedEntityPrefab", &PopulationManagerBase::populatedEntityPrefab)
        .field("_shouldSpawnEntitiesAsChild", &PopulationManagerBase::_shouldSpawnEntitiesAsChild)
        .field("instantiateRoot", &PopulationManagerBase::instantiateRoot)
        .field("OnLastEntityDied", &PopulationManagerBase::OnLastEntityDied)
        .field("_shownPopulatedEntities", &PopulationManagerBase::_shownPopulatedEntities)
        .field("_hiddenPopulatedEntities", &PopulationManagerBase::_hiddenPopulatedEntities)
        .op("Initialize", &PopulationManagerBase::Initialize)
        .op("AddPopulation", &PopulationManagerBase::AddPopulation)
        .op("MultiplyPopulation", &PopulationManagerBase::MultiplyPopulation)
        .op("PopulateOne", &PopulationManagerBase::PopulateOne)
        .op("DepopulateOne", &PopulationManagerBase::DepopulateOne)
        .op("PopulateTen", &PopulationManagerBase::PopulateTen)
        .op("DepopulateTen", &PopulationManagerBase::DepopulateTen);
}

} // namespace Vantor::PopulationManagers
