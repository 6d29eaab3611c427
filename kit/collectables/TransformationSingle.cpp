/*
 * Hands the configured level to SetLevel on the TransformationModifiable of the entering object,
 * whatever its level was before; objects without that component are passed over.
 */
#include "kit/collectables/TransformationSingle.hpp"

#include "kit/modifiers/TransformationModifiable.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/physics/Collider.hpp"

namespace Vantor {

void TransformationSingle::reflect(platform::TypeBuilder<TransformationSingle>& t) {
    t.field("_levelToSet", &TransformationSingle::_levelToSet);
}

void TransformationSingle::onTriggerEnter(platform::Collider& other) {
    if (auto* modifiable = other.gameObject().getComponent<Modifiables::TransformationModifiable>())
        modifiable->SetLevel(_levelToSet);
}

} // namespace Vantor
