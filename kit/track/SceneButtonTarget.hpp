#pragma once
// What the buttons of the kit's screens call: load a scene by build index, the next one, or the
// active one again. The load waits `_loadDelay` real seconds so that the click sound is heard
// before its scene goes, and works while the game is paused (a game-over or finish panel); the time
// scale is set back to 1 with it. Past the last track "next" goes back to the title (index 0).

#include "platform/core/Component.hpp"

#include <functional>

namespace platform {
class AudioSource;
}

namespace Vantor {

class SceneButtonTarget : public platform::Component {
public:
    platform::Ref<platform::AudioSource> _clickSound;
    float _loadDelay = 0.12f;

    static void reflect(platform::TypeBuilder<SceneButtonTarget>& t);

    void LoadScene(int buildIndex);
    void LoadNextScene();
    void ReloadScene();

    /// The index "next" leads to from `active` in a build list of `count` scenes.
    static int nextIndex(int active, int count);

private:
    void load(std::function<void()> request);
    bool _loading = false;
};

} // namespace Vantor
