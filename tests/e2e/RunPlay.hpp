#pragma once
// Playing a level's run through the screen only: the block bar's icons dragged onto the tray, the
// start control, and a finger on the joystick steering the courier onto the delivery points and
// past (or into) the street's obstacles. What the test reads from the scene is what a player sees.

#include "e2e/GameSession.hpp"

#include "game/build/BuildManager.hpp"
#include "game/flow/levelManager.hpp"
#include "game/run/customerPoint.hpp"
#include "kit/locomotion/Player.hpp"
#include "platform/core/Engine.hpp"
#include "platform/input/Input.hpp"
#include "platform/render/Camera.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace run_e2e {

using game_e2e::GameSession;
using platform::GameObject;
using platform::Vec2;
using platform::Vec3;

/// Every gesture of a run, kept so that the same play can be shown by the program itself
/// (`stackrun --input FILE`): with RUN_RECORD=FILE set, a test writes its gestures there as a
/// script, with the frames worth a screenshot listed under "marks".
class Recorder {
public:
    static Recorder& get() {
        static Recorder r;
        return r;
    }
    void touch(std::uint64_t frame, const char* what, Vec2 pos) {
        events_.push_back({{"frame", frame}, {"touch", what}, {"finger", 0}, {"pos", {pos.x, pos.y}}});
    }
    void mark(const std::string& name, std::uint64_t frame) { marks_[name] = frame; }
    void save() const {
        const char* path = std::getenv("RUN_RECORD");
        if (!path) return;
        std::ofstream(path) << platform::Json{{"events", events_}, {"marks", marks_}}.dump(1);
    }

private:
    platform::Json events_ = platform::Json::array();
    std::map<std::string, std::uint64_t> marks_;
};

/// Gestures of finger 0 that start once every earlier gesture has ended, recorded as they go.
inline platform::ScriptedInput& fingers(GameSession& s) {
    return s.engine().subsystem<platform::Input>()->script();
}
inline std::uint64_t nextFrame(GameSession& s) {
    s.finishGestures();
    return s.engine().time().frameCount + 1;
}
inline void press(GameSession& s, std::uint64_t frame, Vec2 at) {
    fingers(s).press(frame, at, 0);
    Recorder::get().touch(frame, "down", at);
}
inline void moveTo(GameSession& s, std::uint64_t frame, Vec2 at) {
    fingers(s).move(frame, at, 0);
    Recorder::get().touch(frame, "move", at);
}
inline void release(GameSession& s, std::uint64_t frame, Vec2 at) {
    fingers(s).release(frame, at, 0);
    Recorder::get().touch(frame, "up", at);
}
inline void tapAt(GameSession& s, Vec2 at) {
    const std::uint64_t f = nextFrame(s);
    press(s, f, at);
    release(s, f + 1, at);
    s.frames(2);
}
inline void tapControl(GameSession& s, const std::string& path) {
    tapAt(s, s.screenPointOf(path));
}
/// Down at `from`, `n` equal moves reaching `to`, up one frame later.
inline void dragFromTo(GameSession& s, Vec2 from, Vec2 to, int n) {
    const std::uint64_t f = nextFrame(s);
    press(s, f, from);
    for (int i = 1; i <= n; ++i)
        moveTo(s, f + static_cast<std::uint64_t>(i),
               from + (to - from) * (static_cast<float>(i) / static_cast<float>(n)));
    release(s, f + static_cast<std::uint64_t>(n) + 1, to);
    s.frames(n + 2);
}

inline Vec2 screenOfWorld(GameSession& s, const Vec3& world) {
    const platform::Camera* cam = s.engine().findObjectOfType<platform::Camera>();
    const Vec3 p = cam->worldToScreenPoint(world);
    return {p.x, p.y};
}

/// Drags every icon of the block bar onto the tray, one after the other, and waits for each to land.
inline int buildFromBar(GameSession& s) {
    int dropped = 0;
    for (int slot = 0; slot < 8; ++slot) {
        platform::GameObject* bar = s.engine().find("Build UI");
        platform::Transform* t =
            bar ? bar->transform().find("Block Bar/Slot " + std::to_string(slot)) : nullptr;
        if (!t) break;
        if (!t->gameObject().activeInHierarchy()) continue;
        const Vec2 from = s.screenPointOf("Build UI/Block Bar/Slot " + std::to_string(slot));
        const Vec3 tray = BuildManager::instance->platform->transform().position();
        // Spread the drops over the tray so they rest side by side.
        const float side = dropped % 2 == 0 ? -0.45f : 0.45f;
        const Vec2 to = screenOfWorld(s, tray + Vec3(0, 0.4f, side));
        const std::size_t before = BuildManager::instance->onSceneBlocks.size();
        dragFromTo(s, from, to, 20);
        s.runUntil([&] { return BuildManager::instance->onSceneBlocks.size() > before; }, 400);
        s.frames(40);
        ++dropped;
    }
    return dropped;
}

/// A finger held on the joystick that steers the steering target towards the lane `laneAt(x)`
/// names for the courier's x, every frame, until `done` or `maxFrames`.
class Steering {
public:
    explicit Steering(GameSession& s) : s_(s) {}

    bool run(const std::function<float(float)>& laneAt, const std::function<bool()>& done, int maxFrames) {
        press(s_, nextFrame(s_), base_);
        s_.frames(2);
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) break;
            levelManager* level = levelManager::instance.get();
            if (!level || !level->player || !level->SwerveReference) break;
            const float x = level->player->transform().position().x;
            const float z = level->SwerveReference->transform().position().z;
            const float want = laneAt(x);
            // Screen right steers towards -z; full deflection at 16 % of the screen width.
            const float dx = std::clamp(-(want - z) * 160.0f, -86.0f, 86.0f);
            moveTo(s_, s_.engine().time().frameCount + 1, {base_.x + dx, base_.y});
            s_.frames(1);
        }
        release(s_, s_.engine().time().frameCount + 1, base_);
        s_.frames(2);
        return done();
    }

private:
    GameSession& s_;
    Vec2 base_{270, 190};
};

/// The delivery points of the street, in street order.
inline std::vector<customerPoint*> pointsAlongTheStreet(GameSession& s) {
    std::vector<customerPoint*> points = s.engine().findObjectsOfType<customerPoint>();
    std::sort(points.begin(), points.end(), [](customerPoint* a, customerPoint* b) {
        return a->transform().position().x < b->transform().position().x;
    });
    return points;
}

} // namespace run_e2e
