#pragma once
// The end of a track. The first runner to cross it (an object carrying IInteractor components, such
// as the runner's Player) is stopped through them; the shown members of its legacy-animated crowd
// play `_celebrationAnimationName` (when not empty), the scene-wired OnFinished runs at once (a
// fanfare, confetti) and the finish panel shows `_panelDelay` game seconds later. Members of a
// crowd crossing before their runner do not count.
//
// At the crossing the live virtual camera stops following the runner and glides sideways in
// `_cameraCentreDuration` seconds to the line's centre (0 leaves it following): a runner that
// finishes in an outer lane would otherwise have the camera crop the finish arch.

#include "platform/core/Component.hpp"
#include "platform/core/SceneEvent.hpp"
#include "platform/physics/PhysicsListeners.hpp"

#include <string>
#include <vector>

namespace Vantor {

namespace Interfaces {
class IInteractor;
}

class FinishLine : public platform::Component, public platform::TriggerListener {
public:
    platform::Ref<platform::GameObject> _panel;
    float _panelDelay = 0.8f;
    std::string _celebrationAnimationName = "CheerLegacy";
    float _cameraCentreDuration = 0.6f;
    platform::SceneEvent OnFinished;
    bool _crossed = false;

    FinishLine() { crossing_.reserve(4); }
    static void reflect(platform::TypeBuilder<FinishLine>& t);

    void awake() override;
    void onTriggerEnter(platform::Collider& other) override;

private:
    void Celebrate(platform::GameObject& runner);
    void CentreCamera();
    platform::Routine Co_ShowPanel();
    /// The crosser's interactors, told in turn: a list kept from the start, as the line is crossed
    /// in play.
    std::vector<Interfaces::IInteractor*> crossing_;
    platform::Routine showPanel_; ///< made on waking, not started yet
};

} // namespace Vantor
