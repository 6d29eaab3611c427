#pragma once
// Whether a member is in its owner's shown list. Trigger and contact reactions are told for a whole
// physics step at once, so a member hidden earlier in the same step can still be reported.

namespace Vantor::PopulatedEntity {

class PopulatedEntity;

bool isShownMember(const PopulatedEntity& entity);

} // namespace Vantor::PopulatedEntity
