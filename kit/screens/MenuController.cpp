#include "kit/screens/MenuController.hpp"

#include "platform/core/Engine.hpp"
#include "platform/input/Input.hpp"

namespace Vantor {

platform::Ref<MenuController> MenuController::instance;

void MenuController::awake() {
    // Every load of a scene holding a controller brings another copy; only the first one stays, or
    // each copy would load scenes again on the same key.
    if (MenuController* first = instance.get(); first && first != this) {
        engine().destroy(gameObject());
        return;
    }
    instance = this;
}

void MenuController::start() {
    if (instance.get() != this) return;
    transform().setParent(nullptr, true);
    engine().dontDestroyOnLoad(gameObject());
}

void MenuController::update() {
    if (instance.get() != this) return;
    const platform::Input* input = engine().subsystem<platform::Input>();
    if (!input) return;
    static constexpr platform::Key kDigits[] = {platform::Key::Alpha1, platform::Key::Alpha2,
                                                platform::Key::Alpha3, platform::Key::Alpha4,
                                                platform::Key::Alpha5, platform::Key::Alpha6};
    for (int i = 0; i < 6; ++i)
        if (input->keyDown(kDigits[i])) {
            LoadScene(i + 1);
            break;
        }
    if (input->keyDown(platform::Key::Space)) LoadScene(engine().scenes().activeBuildIndex());
}

void MenuController::LoadScene(int index) {
    engine().scenes().loadScene(index);
}

} // namespace Vantor
