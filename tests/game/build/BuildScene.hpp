#pragma once
// A headless engine with the whole engine layer and the game's types, holding the build-stage set
// of the level scenes (assets/game/templates/blocks/build_stage.json) seen by a camera that looks
// along +x, a touch manager steering the set's steering point, and optionally the block bar screen
// (build_ui.json), a level controller (to switch the stage) and a camera manager (for the climb).
// One physics step per frame, so step counts are exact.

#include "support/TestEngine.hpp"

#include "game/Game.hpp"
#include "game/build/BlockBehaviour.hpp"
#include "game/build/BlockChecker.hpp"
#include "game/build/BuildManager.hpp"
#include "game/build/TouchManager.hpp"
#include "game/build/UIManager.hpp"
#include "game/build/blockData.hpp"
#include "game/flow/levelManager.hpp"
#include "game/meta/CameraManager.hpp"
#include "platform/app/Platform.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Template.hpp"
#include "platform/input/Input.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/MeshRenderer.hpp"

#include <string>

namespace build_test {

using platform::GameObject;
using platform::Vec2;
using platform::Vec3;

inline constexpr const char* kStage = "game/templates/blocks/build_stage.json";
inline constexpr const char* kUi = "game/templates/blocks/build_ui.json";
inline constexpr const char* kBlockTemplates[] = {
    "game/templates/blocks/block_long.json", "game/templates/blocks/block_l.json",
    "game/templates/blocks/block_o.json", "game/templates/blocks/block_t.json",
    "game/templates/blocks/block_z.json"};

struct SceneOptions {
    bool ui = false;
    bool level = true;
    bool cameraManager = false;
    /// The stage's root; the platform sits 1.04 above it.
    Vec3 stageAt{0.62f, 0, 0};
    Vec3 cameraAt{-2.78f, 2.5f, 0};
    Vec3 cameraAngles{14, 90, 0};
};

class BuildScene {
public:
    explicit BuildScene(SceneOptions o = {}) : options(o), t(testing_support::projectAssetsDir()) {
        platform::Engine& e = t.engine();
        platform::PlatformOptions p;
        p.headless = true;
        p.services.appName = "stackrun";
        p.services.dataDir = testing_support::freshTempDir("build");
        platform::installPlatform(e, p);
        registerGame(e);
        t.runner().setStepLength(e.time().fixedDeltaTime);

        // The touch manager comes first, as in the level scenes, so its frame step runs first.
        GameObject& touchObject = e.createObject("Touch Manager");
        touch = &touchObject.addComponent<TouchManager>();

        GameObject& cam = e.createObject("Main Camera");
        cam.setTag("MainCamera");
        cam.transform().setPosition(o.cameraAt);
        cam.transform().setEulerAngles(o.cameraAngles);
        camera = &cam.addComponent<platform::Camera>();

        if (o.level) {
            GameObject& lm = e.createObject("Level");
            level = &lm.addComponent<levelManager>();
        }
        if (o.cameraManager) {
            GameObject& cm = e.createObject("Cameras");
            cameras = &cm.addComponent<CameraManager>();
            cameras->cameraGoUpValue = 0.3f;
        }

        stage = &e.instantiate(*templateAt(kStage), o.stageAt, platform::math::identity());
        build = stage->getComponent<BuildManager>();
        platform = stage->transform().find("Holding Platform")
                       ? &stage->transform().find("Holding Platform")->gameObject()
                       : nullptr;
        steering = &stage->transform().find("Steering Base/Steering Point")->gameObject();
        touch->referencePoint = steering;
        touch->maxPositionX = 0.75f;
        touch->displacmentForce = 0.15f;
        touch->originalPos = steering->transform().position();

        if (o.ui) {
            ui = &e.instantiate(*templateAt(kUi));
            manager = ui->getComponent<UIManager>();
            manager->mainCamera = camera;
            manager->platform = platform;
        }
        frames(1);
    }

    platform::Template* templateAt(const std::string& path) {
        return t->assets().load<platform::Template>(path);
    }
    platform::Engine& engine() { return t.engine(); }
    platform::Input& input() { return *t->subsystem<platform::Input>(); }
    platform::ScriptedInput& script() { return input().script(); }
    std::uint64_t frame() { return t.engine().time().frameCount; }
    void frames(int n = 1) { t.frames(n); }

    void setStage(levelManager::LevelType stageType) { level->currentLevel = stageType; }

    /// Where a world point shows on the screen.
    Vec2 screenOf(const Vec3& world) const {
        const Vec3 s = camera->worldToScreenPoint(world);
        return {s.x, s.y};
    }

    /// Runs frames until the build controller's spawned block has landed (or `maxFrames` pass).
    bool untilLanded(GameObject* block, int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            if (block->getComponent<BlockChecker>()->locked) return true;
            frames(1);
        }
        return block->getComponent<BlockChecker>()->locked;
    }

    SceneOptions options;
    testing_support::TestEngine t;
    TouchManager* touch = nullptr;
    platform::Camera* camera = nullptr;
    levelManager* level = nullptr;
    CameraManager* cameras = nullptr;
    GameObject* stage = nullptr;
    BuildManager* build = nullptr;
    GameObject* platform = nullptr;
    GameObject* steering = nullptr;
    GameObject* ui = nullptr;
    UIManager* manager = nullptr;
};

/// A block of a kind made from its template, placed at a world position, in no list.
inline platform::GameObject& blockAt(BuildScene& s, int kind, platform::Vec3 at, bool underPlatform = true) {
    platform::GameObject& b =
        s.engine().instantiate(*s.templateAt(kBlockTemplates[kind]), at, platform::math::identity());
    if (underPlatform) b.transform().setParent(&s.platform->transform(), true);
    return b;
}

/// As landing does: tower and stack.
inline platform::GameObject& landed(BuildScene& s, int kind, platform::Vec3 at) {
    platform::GameObject& b = blockAt(s, kind, at);
    s.build->addObject(&b);
    s.build->addHoldingObject(&b);
    b.getComponent<BlockChecker>()->locked = true;
    return b;
}

inline platform::Rigidbody& bodyOf(platform::GameObject& b) {
    return *b.getComponent<platform::Rigidbody>();
}

} // namespace build_test
