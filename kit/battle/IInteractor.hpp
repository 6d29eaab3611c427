#pragma once
// Something that pauses while an interaction (a battle) holds the runner and resumes once it ends.
// The runner's Player implements it.

namespace Vantor::Interfaces {

class IInteractor {
public:
    virtual ~IInteractor() = default;
    virtual void OnInteractionBegin() = 0;
    virtual void OnInteractionEnded() = 0;
};

} // namespace Vantor::Interfaces
