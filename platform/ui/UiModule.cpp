#include "platform/ui/UiModule.hpp"

#include "platform/core/Engine.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/EventSystem.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/UiSystem.hpp"

namespace platform {

void installUi(Engine& engine) {
    if (engine.subsystem<UiSystem>()) return;
    Registry& r = engine.registry();
    r.component<RectTransform>("RectTransform");
    r.component<Canvas>("Canvas");
    r.component<CanvasGroup>("CanvasGroup");
    r.component<Image>("Image");
    r.component<Text>("Text");
    r.component<Button>("Button");
    // Layout comes first in the frame so the event system hits elements where they are drawn.
    UiSystem& ui = engine.addSubsystem<UiSystem>(engine);
    engine.addSubsystem<EventSystem>(engine, ui);
}

} // namespace platform
