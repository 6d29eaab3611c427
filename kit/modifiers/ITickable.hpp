#pragma once
// Something on the runner's object that the runner's Player advances once per frame.

namespace Vantor::Interfaces {

class ITickable {
public:
    virtual ~ITickable() = default;
    virtual void Tick() = 0;
};

} // namespace Vantor::Interfaces
