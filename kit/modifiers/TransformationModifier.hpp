#pragma once
// Levels of a whole crowd. Experience (any quantity: days, points, ...) is added indirectly and
// mapped to a level through an IntThreshold, or the level is stepped directly; every shown member
// then shows the new level. ExperienceChanged and LevelChanged tell monitors about it.

#include "kit/modifiers/GenericModifier.hpp"
#include "kit/modifiers/TransformationModifiable.hpp"
#include "platform/core/Asset.hpp"
#include "platform/core/Event.hpp"

namespace Vantor::DataAssets {
class IntThreshold;
}

namespace Vantor::PopulatedEntity {
class PopulatedEntity;
}

namespace Vantor::GenericModifiers {

class TransformationModifier : public GenericModifier<Modifiables::TransformationModifiable> {
public:
    bool _useDirectTransformation = false;
    platform::AssetRef<DataAssets::IntThreshold> _transformationThreshold;
    bool _shouldSetCollectedEntityToCurrentLevel = false;
    bool _shouldResetLostEntityLevel = false;
    int _defaultLevel = 0;
    int _maxLevel = 0;
    int _currentLevel = 0;
    int _currentExperience = 0;
    /// The new experience after every addition.
    platform::Event<int> ExperienceChanged;
    /// The new level after every change that is not clamped away.
    platform::Event<int> LevelChanged;

    static void reflect(platform::TypeBuilder<TransformationModifier>& t);

    void Initialize(PopulationManagers::PopulationManagerBase& populationManagerBase) override;
    /// Adds experience and moves to the level its threshold falls into.
    void TransformIndirectly(int amount);
    /// Steps the level by a signed amount, clamped to [0, _maxLevel].
    void AdjustEffectReceiverLevels(int level);
    void TransformDirectly(int level);
    void IncreaseLevel();
    void DecreaseLevel();

    void start() override;

private:
    void PopulationManager_PopulatedEntityEnabled(PopulatedEntity::PopulatedEntity& entity);
    void PopulationManager_PopulatedEntityDisabled(PopulatedEntity::PopulatedEntity& entity);

    platform::Ref<PopulationManagers::PopulationManagerBase> _populationManager;
};

} // namespace Vantor::GenericModifiers
