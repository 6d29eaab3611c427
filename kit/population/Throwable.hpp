#pragma once
// What a stack throws out when it loses items: a component of the lost-item template that jumps
// its object away. The population folder knows only this face of it, so the collectables that
// implement it stay above population.

#include "platform/core/Math.hpp"

namespace Vantor::PopulationManagers {

class Throwable {
public:
    virtual ~Throwable() = default;
    /// Jumps the object by `relativePosition` from where it stands.
    virtual void Throw(const platform::Vec3& relativePosition) = 0;

protected:
    Throwable() = default;
    Throwable(const Throwable&) = default;
    Throwable& operator=(const Throwable&) = default;
};

} // namespace Vantor::PopulationManagers
