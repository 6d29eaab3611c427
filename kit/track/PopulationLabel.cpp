/*
 * Writes a population's shown count into a text mesh and, when asked, moves its own object along
 * with the crowd. The number is driven by events: start writes the first one, then the two manager
 * signals, connected while enabled, lead to show. The position is instead worked out anew in each
 * late update, from the members' current places.
 */
#include "kit/track/PopulationLabel.hpp"

#include "kit/population/PopulatedEntity.hpp"
#include "kit/population/PopulationManagerBase.hpp"
#include "platform/render/TextMesh.hpp"

namespace Vantor {

void PopulationLabel::reflect(platform::TypeBuilder<PopulationLabel>& t) {
    t.field("_populationManager", &PopulationLabel::_populationManager)
        .field("_label", &PopulationLabel::_label)
        .field("_prefix", &PopulationLabel::_prefix)
        .field("_hideWhenEmpty", &PopulationLabel::_hideWhenEmpty)
        .field("_followMembers", &PopulationLabel::_followMembers)
        .field("_heightAboveMembers", &PopulationLabel::_heightAboveMembers);
}

void PopulationLabel::onEnable() {
    auto* manager = _populationManager.get();
    if (!manager) return;
    _managerConnections = {
        manager->PopulationChanged.connect(this, &PopulationLabel::PopulationManager_PopulationChanged),
        manager->PopulatedEntityDisabled.connect(
            this, &PopulationLabel::PopulationManager_PopulatedEntityDisabled)};
}

void PopulationLabel::start() {
    if (auto* manager = _populationManager.get())
        show(static_cast<int>(manager->ShownPopulatedEntities().size()));
}

void PopulationLabel::onDisable() {
    _managerConnections = {};
}

void PopulationLabel::lateUpdate() {
    if (!_followMembers) return;
    auto* manager = _populationManager.get();
    if (!manager) return;
    platform::Vec3 sum{0};
    int count = 0;
    // Entries that no longer resolve are left out of both the sum and the count, so they do not
    // pull the average towards the origin. Members at x 1, 2 and 6 put the label at x 3. It is
    // this component's own transform that moves, not that of `_label`, so the text follows only if
    // it sits on or under this object.
    for (const auto& entity : manager->ShownPopulatedEntities())
        if (const PopulatedEntity::PopulatedEntity* e = entity.get()) {
            sum += e->transform().position();
            ++count;
        }
    // An empty crowd leaves the label where it was last seen.
    if (count == 0) return;
    transform().setPosition(sum / static_cast<float>(count) + platform::Vec3(0, _heightAboveMembers, 0));
}

void PopulationLabel::PopulationManager_PopulationChanged(int count) {
    show(count);
}

// The signal carries the member, not a count, so the count is read from the manager's shown list.
void PopulationLabel::PopulationManager_PopulatedEntityDisabled(PopulatedEntity::PopulatedEntity&) {
    if (auto* manager = _populationManager.get())
        show(static_cast<int>(manager->ShownPopulatedEntities().size()));
}

void PopulationLabel::show(int count) {
    platform::TextMesh* label = _label.get();
    if (!label) return;
    // The text is written even when the label is about to hide, so it is up to date when shown
    // again. With the prefix "x", a count of 12 reads "x12".
    label->text = _prefix + std::to_string(count);
    // The label hides by switching its renderer off, so the object (and this listener) stays.
    label->setEnabled(!_hideWhenEmpty || count > 0);
}

} // namespace Vantor
