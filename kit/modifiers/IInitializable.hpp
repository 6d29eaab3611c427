#pragma once
// Something on the runner's object that needs the population pool built before it can work: the
// runner's Player hands it the population manager once, right after the pool exists.

namespace Vantor::PopulationManagers {
class PopulationManagerBase;
}

namespace Vantor::Interfaces {

class IInitializable {
public:
    virtual ~IInitializable() = default;
    virtual void Initialize(PopulationManagers::PopulationManagerBase& populationManagerBase) = 0;
};

} // namespace Vantor::Interfaces
