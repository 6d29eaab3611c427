/*
 * Keeps one level for a whole crowd and pushes it to the members' TransformationModifiable
 * components. Experience is summed, turned into a level index and then into a signed step; direct
 * changes are steps from the outset. Both meet in AdjustEffectReceiverLevels, where _currentLevel
 * is clamped, stored and announced. Initialize has to run before start, since the clamp uses the
 * _maxLevel it works out. Two population events let single members take the crowd's level or the
 * default one.
 */
#include "kit/modifiers/TransformationModifier.hpp"

#include "kit/modifiers/IntThreshold.hpp"
#include "kit/population/PopulatedEntity.hpp"
#include "kit/population/PopulationManagerBase.hpp"
#include "platform/core/GameObject.hpp"

#include <algorithm>

namespace Vantor::GenericModifiers {

void TransformationModifier::reflect(platform::TypeBuilder<TransformationModifier>& t) {
    reflectBase(t);
    t.field("_useDirectTransformation", &TransformationModifier::_useDirectTransformation)
        .field("_transformationThreshold", &TransformationModifier::_transformationThreshold)
        .field("_shouldSetCollectedEntityToCurrentLevel",
               &TransformationModifier::_shouldSetCollectedEntityToCurrentLevel)
        .field("_shouldResetLostEntityLevel", &TransformationModifier::_shouldResetLostEntityLevel)
        .field("_defaultLevel", &TransformationModifier::_defaultLevel)
        .field("_maxLevel", &TransformationModifier::_maxLevel)
        .field("_currentLevel", &TransformationModifier::_currentLevel)
        .field("_currentExperience", &TransformationModifier::_currentExperience)
        .op("TransformIndirectly", &TransformationModifier::TransformIndirectly)
        .op("AdjustEffectReceiverLevels", &TransformationModifier::AdjustEffectReceiverLevels)
        .op("TransformDirectly", &TransformationModifier::TransformDirectly)
        .op("IncreaseLevel", &TransformationModifier::IncreaseLevel)
        .op("DecreaseLevel", &TransformationModifier::DecreaseLevel);
}

void TransformationModifier::Initialize(PopulationManagers::PopulationManagerBase& populationManagerBase) {
    GenericModifier::Initialize(populationManagerBase);
    _populationManager = &populationManagerBase;
    keepConnected(populationManagerBase.PopulatedEntityEnabled.connect(
        this, &TransformationModifier::PopulationManager_PopulatedEntityEnabled));
    keepConnected(populationManagerBase.PopulatedEntityDisabled.connect(
        this, &TransformationModifier::PopulationManager_PopulatedEntityDisabled));
    const Modifiables::TransformationModifiable* first =
        EffectReceivers.empty() ? nullptr : EffectReceivers[0].get();
    // The first receiver speaks for all. This is an index, not a count: 4 models give 3. A
    // receiver with no models gives -1, which is why the clamps below wrap _maxLevel in a max with
    // 0.
    _maxLevel = first ? first->MaxLevel() - 1 : 0;
}

void TransformationModifier::start() {
    // Members take the default level as already current, without a swap, so a SetLevel to that
    // same level further down returns at once and plays no transition.
    for (const auto& receiver : EffectReceivers)
        if (Modifiables::TransformationModifiable* r = receiver.get()) r->DefaultLevel(_defaultLevel);
    const int experience = _transformationThreshold ? _transformationThreshold->GetValue(_defaultLevel) : 0;
    if (_useDirectTransformation)
        AdjustEffectReceiverLevels(_defaultLevel);
    else
        TransformIndirectly(experience);
}

void TransformationModifier::TransformIndirectly(int amount) {
    _currentExperience += amount;
    ExperienceChanged.raise(_currentExperience);
    const int index = _transformationThreshold ? _transformationThreshold->GetIndex(_currentExperience) : 0;
    const int level = std::clamp(index, 0, std::max(0, _maxLevel));
    // AdjustEffectReceiverLevels wants a difference. At level 1, with an index of 3 and _maxLevel
    // 2, level becomes 2 and the step is 1.
    AdjustEffectReceiverLevels(level - _currentLevel);
}

void TransformationModifier::AdjustEffectReceiverLevels(int level) {
    const int next = std::clamp(_currentLevel + level, 0, std::max(0, _maxLevel));
    const int old = _currentLevel;
    _currentLevel = next;
    if (next == old) return;
    // Inactive members are skipped and keep the level they had;
    // PopulationManager_PopulatedEntityEnabled can bring them up to date when they are shown
    // again.
    for (const auto& receiver : EffectReceivers)
        if (Modifiables::TransformationModifiable* r = receiver.get())
            if (r->gameObject().activeInHierarchy()) r->SetLevel(next);
    LevelChanged.raise(next);
}

// The argument is a signed step here as well: at level 1, passing 2 moves to 3 when _maxLevel
// permits.
void TransformationModifier::TransformDirectly(int level) {
    AdjustEffectReceiverLevels(level);
}
void TransformationModifier::IncreaseLevel() {
    AdjustEffectReceiverLevels(1);
}
void TransformationModifier::DecreaseLevel() {
    AdjustEffectReceiverLevels(-1);
}

void TransformationModifier::PopulationManager_PopulatedEntityEnabled(
    PopulatedEntity::PopulatedEntity& entity) {
    if (!_shouldSetCollectedEntityToCurrentLevel) return;
    if (auto* modifiable = entity.gameObject().getComponent<Modifiables::TransformationModifiable>())
        modifiable->SetLevel(_currentLevel);
}

void TransformationModifier::PopulationManager_PopulatedEntityDisabled(
    PopulatedEntity::PopulatedEntity& entity) {
    if (!_shouldResetLostEntityLevel) return;
    // The reset goes to this modifier's default, the value start hands to the receivers; a member
    // already on it sees no swap.
    if (auto* modifiable = entity.gameObject().getComponent<Modifiables::TransformationModifiable>())
        modifiable->SetLevel(_defaultLevel);
}

} // namespace Vantor::GenericModifiers
