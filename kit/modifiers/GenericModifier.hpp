#pragma once
// A modifier sits once on the runner's object and reaches one receiver component (T) on every
// entity of the population pool. The receiver list is built once, when the pool exists, and covers
// the whole pool, shown or hidden, so per-frame work walks a fixed array.

#include "kit/modifiers/IInitializable.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Handle.hpp"

#include <functional>
#include <vector>

namespace Vantor::GenericModifiers {

namespace detail {
/// The pool size of a population manager.
int poolSize(const PopulationManagers::PopulationManagerBase& manager);
/// Every entity object of the pool: the shown list first, then the hidden list (null for an entity
/// that is gone, so later receivers keep their places).
void forEachPoolEntity(const PopulationManagers::PopulationManagerBase& manager,
                       const std::function<void(platform::GameObject*)>& fn);
} // namespace detail

template <class T>
class GenericModifier : public platform::Component, public Interfaces::IInitializable {
public:
    std::vector<platform::Ref<T>> EffectReceivers;

    template <class B>
    static void reflectBase(B& t) {
        t.field("EffectReceivers", &GenericModifier::EffectReceivers);
    }

    void Initialize(PopulationManagers::PopulationManagerBase& populationManagerBase) override {
        setEnabled(true);
        const int size = detail::poolSize(populationManagerBase);
        EffectReceivers.assign(static_cast<std::size_t>(size > 0 ? size : 0), nullptr);
        std::size_t i = 0;
        detail::forEachPoolEntity(populationManagerBase, [&](platform::GameObject* entity) {
            // A pool larger than its own count would be a manager fault; the array stays its size.
            if (i < EffectReceivers.size()) EffectReceivers[i] = entity ? entity->getComponent<T>() : nullptr;
            ++i;
        });
    }
};

} // namespace Vantor::GenericModifiers
