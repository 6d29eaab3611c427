/*
 * Listens for pointer presses while enabled and acts on the first one alone, hiding the listed
 * objects and then running OnStarted.
 */
#include "kit/track/StartOnPress.hpp"

#include "platform/core/GameObject.hpp"

namespace Vantor {

void StartOnPress::reflect(platform::TypeBuilder<StartOnPress>& t) {
    t.field("_inputChannelSO", &StartOnPress::_inputChannelSO)
        .field("_objectsToHide", &StartOnPress::_objectsToHide)
        .field("OnStarted", &StartOnPress::OnStarted)
        .field("_started", &StartOnPress::_started);
}

void StartOnPress::onEnable() {
    if (auto* channel = _inputChannelSO.get())
        _pointerDown = channel->PointerDown.connect(this, &StartOnPress::InputChannel_PointerDown);
}

void StartOnPress::onDisable() {
    _pointerDown.disconnect();
}

void StartOnPress::InputChannel_PointerDown() {
    if (_started) return;
    // Set before anything is hidden or invoked, so a press raised from within those steps is
    // ignored. `_started` also outlasts disabling and enabling again.
    _started = true;
    for (const auto& o : _objectsToHide)
        if (platform::GameObject* g = o.get()) g->setActive(false);
    OnStarted.invoke();
}

} // namespace Vantor
