#include "e2e/Autoplayer.hpp"

#include "game/build/BuildManager.hpp"
#include "game/build/TouchManager.hpp"
#include "game/build/UIBlock.hpp"
#include "game/build/UIBlockButton.hpp"
#include "game/build/UIManager.hpp"
#include "game/build/blockData.hpp"
#include "game/flow/levelManager.hpp"
#include "game/meta/EndLevelManager.hpp"
#include "game/run/Customer.hpp"
#include "game/run/ObstacleBehaviour.hpp"
#include "game/run/PlayerLocomotion.hpp"
#include "game/run/customerPoint.hpp"
#include "game/run/sewer.hpp"
#include "kit/locomotion/Player.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Template.hpp"
#include "platform/input/Input.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/render/Camera.hpp"
#include "platform/ui/RectTransform.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <limits>
#include <map>
#include <optional>
#include <unordered_map>

namespace play {

using platform::GameObject;
using platform::Vec2;
using platform::Vec3;

namespace {

// Where a finger rests on the screen (540 x 960 portrait): the middle of the scene, clear of every
// control, for drags that steer a falling block; low in the middle for the joystick.
constexpr Vec2 kSceneMiddle{270, 560};
constexpr Vec2 kJoystickRest{270, 190};
// A cell of a block.
constexpr float kCell = 0.3f;
// The street's usable width either side of its middle, and how far ahead the player looks.
constexpr float kStreetHalf = 2.45f;
constexpr float kLookAhead = 11.0f;
// Units per second the courier covers along the street (its two movement steps together).
constexpr float kCourierSpeed = 10.0f;
// The courier's body, and the height of the bottom of the tray it carries.
constexpr float kCourierHalfWidth = 0.32f;
constexpr float kTrayBottom = 0.95f;

bool shown(const platform::Ref<GameObject>& o) {
    return o && o->activeInHierarchy();
}

bool hasKind(const BuildManager::BlockList& list, blockData::BlockType kind) {
    for (const auto& b : list)
        if (b)
            if (const blockData* d = b->getComponent<blockData>(); d && d->type == kind) return true;
    return false;
}

/// The cells (solid boxes) of a block, in world space.
std::vector<Vec3> cellsOf(GameObject& block) {
    std::vector<Vec3> cells;
    for (platform::Collider* c : block.getComponentsInChildren<platform::Collider>())
        if (!c->isTrigger) cells.push_back(c->transform().position());
    return cells;
}

/// The cells of a block template relative to its root, as the bar's icon shows the shape.
std::vector<Vec3> cellsOf(const platform::Template& t) {
    std::vector<Vec3> cells;
    for (platform::Collider* c : t.root().getComponentsInChildren<platform::Collider>(true))
        if (!c->isTrigger && &c->gameObject() != &t.root()) cells.push_back(c->transform().localPosition());
    return cells;
}

/// Where a block with these cells (relative to its centre) comes to rest with its centre above z,
/// or nothing when a cell would hang off the tray.
struct Tray {
    float top = 0;
    /// Half its width across the street.
    float half = 0;
};

std::optional<float> restingHeight(const std::map<int, float>& tops, const std::vector<Vec3>& cells, float z,
                                   const Tray& tray);

/// Top of the tower over each column of the tray (keyed by the column's index across the street).
std::map<int, float> columnTops(const BuildManager& build, float trayTop) {
    std::map<int, float> tops;
    for (const auto& b : build.onSceneBlocks) {
        if (!b) continue;
        for (const Vec3& c : cellsOf(*b)) {
            const int col = static_cast<int>(std::lround(c.z / kCell * 2.0f));
            float& top = tops.try_emplace(col, trayTop).first->second;
            top = std::max(top, c.y + kCell * 0.5f);
        }
    }
    return tops;
}

float topOver(const std::map<int, float>& tops, float z, float trayTop) {
    // Columns are kept at half-cell resolution, so a cell centred at z covers three keys.
    const int mid = static_cast<int>(std::lround(z / kCell * 2.0f));
    float top = trayTop;
    for (int k = mid - 1; k <= mid + 1; ++k)
        if (auto it = tops.find(k); it != tops.end()) top = std::max(top, it->second);
    return top;
}

/// The tray as it stands: its top and width from its own collider.
Tray trayOf(const BuildManager& build) {
    Tray t;
    GameObject& platform = *build.platform;
    if (const auto* c = platform.getComponent<platform::Collider>()) {
        const platform::Bounds b = c->bounds();
        t.top = b.max().y;
        t.half = b.extents.z;
    } else {
        t.top = platform.transform().position().y;
        t.half = 0.75f;
    }
    return t;
}

std::optional<float> restingHeight(const std::map<int, float>& tops, const std::vector<Vec3>& cells, float z,
                                   const Tray& tray) {
    float rest = -std::numeric_limits<float>::max();
    for (const Vec3& c : cells) {
        const float cz = z + c.z;
        if (std::fabs(cz) > tray.half - kCell * 0.5f + 0.01f) return std::nullopt;
        // The block's centre ends where its lowest point over each column meets that column.
        rest = std::max(rest, topOver(tops, cz, tray.top) - (c.y - kCell * 0.5f));
    }
    return rest;
}

struct Hazard {
    float minX, maxX, minZ, maxZ;
    /// It reaches up to the carried tray, so the whole tower must pass clear of it.
    bool high;
};

platform::Bounds boundsOf(GameObject& o) {
    platform::Bounds b{o.transform().position(), Vec3(0)};
    bool first = true;
    for (platform::Collider* c : o.getComponentsInChildren<platform::Collider>()) {
        const platform::Bounds cb = c->bounds();
        if (first)
            b = cb;
        else
            b.encapsulate(cb);
        first = false;
    }
    return b;
}

} // namespace

Autoplayer::Autoplayer(game_e2e::GameSession& session, Skill skill)
    : s_(session), skill_(skill), random_(skill.seed) {}

platform::Engine& Autoplayer::engine() {
    return s_.engine();
}

void Autoplayer::step(int n) {
    s_.frames(n);
}

// ---- Fingers ------------------------------------------------------------------------------------

void Autoplayer::fingerDown(Vec2 at) {
    // A finger comes back down a few frames after it lifted, never in the very next frame: the game
    // reads a lift and a press at one spot with no frame between as a tap that lasts the whole press.
    while (engine().time().frameCount < liftedAt_ + 3)
        step();
    engine().subsystem<platform::Input>()->script().press(engine().time().frameCount + 1, at, 0);
    fingerHeld_ = true;
    fingerAt_ = pressedAt_ = at;
    step();
}

void Autoplayer::fingerMove(Vec2 at) {
    engine().subsystem<platform::Input>()->script().move(engine().time().frameCount + 1, at, 0);
    fingerAt_ = at;
    step();
}

void Autoplayer::fingerUp(Vec2 at) {
    engine().subsystem<platform::Input>()->script().release(engine().time().frameCount + 1, at, 0);
    fingerHeld_ = false;
    step();
    liftedAt_ = engine().time().frameCount;
}

void Autoplayer::tap(Vec2 at) {
    fingerDown(at);
    fingerUp(at);
}

Vec2 Autoplayer::screenPointOf(GameObject& ui) {
    auto* rect = ui.getComponent<platform::RectTransform>();
    return rect ? rect->screenRect().center() : Vec2{-1, -1};
}

GameObject* Autoplayer::shownControl(const std::string& path) {
    const auto slash = path.find('/');
    GameObject* root = engine().find(path.substr(0, slash));
    if (!root) return nullptr;
    platform::Transform* t = &root->transform();
    if (slash != std::string::npos) t = t->find(path.substr(slash + 1));
    if (!t || !t->gameObject().activeInHierarchy()) return nullptr;
    return &t->gameObject();
}

bool Autoplayer::tapControl(const std::string& path) {
    GameObject* control = shownControl(path);
    if (!control) return false;
    tap(screenPointOf(*control));
    return true;
}

bool Autoplayer::waitFor(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        step();
    }
    return done();
}

bool Autoplayer::playFromTitle() {
    const int before = s_.active();
    if (!waitFor([&] { return shownControl("Title Canvas/Play") != nullptr; }, 60)) return false;
    tapControl("Title Canvas/Play");
    return waitFor([&] { return s_.active() != before && BuildManager::instance; }, 60);
}

// ---- Build stage --------------------------------------------------------------------------------

bool Autoplayer::moreBlocksWanted() {
    BuildManager& build = *BuildManager::instance;
    const int have = static_cast<int>(build.holdingBlocks.size());
    // One block per order and a spare for the knocks and throws a run brings; beyond that, more only
    // while some order has no block of its kind yet, and never a tower that sways itself apart.
    if (have < std::max(3, customers_ + 1)) return true;
    if (have >= customers_ + 3) return false;
    std::map<int, int> short_;
    for (Customer* c : engine().findObjectsOfType<Customer>())
        ++short_[static_cast<int>(c->cargoType)];
    for (const auto& b : build.holdingBlocks)
        if (b)
            if (const blockData* d = b->getComponent<blockData>()) --short_[static_cast<int>(d->type)];
    for (const auto& [kind, n] : short_)
        if (n > 0) return true;
    return false;
}

float Autoplayer::bestLane(GameObject& block) {
    BuildManager& build = *BuildManager::instance;
    const Tray tray = trayOf(build);
    const std::map<int, float> tops = columnTops(build, tray.top);
    const Vec3 centre = block.transform().position();
    std::vector<Vec3> cells = cellsOf(block);
    for (Vec3& c : cells)
        c -= centre;
    float best = 0, bestRest = std::numeric_limits<float>::max();
    // Lanes from the middle outwards, so a tie keeps the tower centred.
    std::vector<float> lanes = build.blockGridTransformsZ;
    std::sort(lanes.begin(), lanes.end(), [](float a, float b) { return std::fabs(a) < std::fabs(b); });
    for (float lane : lanes)
        if (auto rest = restingHeight(tops, cells, lane, tray)) {
            if (auto it = poorLanes_.find(static_cast<int>(std::lround(lane / kCell)));
                it != poorLanes_.end())
                *rest += kCell * static_cast<float>(it->second);
            if (*rest < bestRest - 0.01f) best = lane, bestRest = *rest;
        }
    return best;
}

void Autoplayer::steerFallingBlock(float lane) {
    TouchManager* touch = TouchManager::instance.get();
    BuildManager& build = *BuildManager::instance;
    if (!touch || !touch->referencePoint) return;
    GameObject& point = *touch->referencePoint;
    const float z0 = point.transform().position().z;
    // A hint asking for a drag is followed even when the block already falls where it should.
    const bool hinted = shownControl("Tutorial Canvas/Hint 1 Steer") != nullptr;
    if (std::fabs(lane - z0) < 0.05f && !hinted) return;
    if (hinted) step(30); // reading the hint
    // A horizontal drag pushes the steering point sideways; which way the screen's right takes it
    // is read off the first move, as a player would.
    fingerDown(kSceneMiddle);
    fingerMove(kSceneMiddle + Vec2{12, 0});
    float perPixel = (point.transform().position().z - z0) / 12.0f;
    if (std::fabs(perPixel) < 1e-5f) perPixel = -0.0025f;
    if (hinted)
        for (int i = 0; i < 12; ++i)
            fingerMove(fingerAt_ + Vec2{i < 6 ? 12.0f : 0.0f, 0});
    for (int i = 0; i < 90 && build.spawnedObject; ++i) {
        const float left = lane - point.transform().position().z;
        if (std::fabs(left) < 0.04f) break;
        const float dx = std::clamp(left / perPixel, -30.0f, 30.0f);
        Vec2 next = fingerAt_ + Vec2{dx, 0};
        next.x = std::clamp(next.x, 10.0f, 530.0f);
        if (std::fabs(next.x - fingerAt_.x) < 0.5f) break;
        fingerMove(next);
    }
    // Lifted well away from where it went down: a lift close to the start would count as a tap and
    // turn the block.
    Vec2 up = fingerAt_;
    if (std::fabs(up.x - pressedAt_.x) < 8) up.y += 10;
    fingerUp(up);
}

bool Autoplayer::askForBlock() {
    BuildManager& build = *BuildManager::instance;
    if (!tapControl("Build UI/New Block")) return false;
    if (!waitFor([&] { return static_cast<bool>(build.spawnedObject); }, 20)) return false;
    GameObject* block = build.spawnedObject.get();
    step(2);
    const std::size_t before = build.onSceneBlocks.size();
    float lane = 0;
    if (build.spawnedObject.get() == block && engine().time().timeScale > 0)
        steerFallingBlock(lane = bestLane(*block));
    // Landing, with the tutorial's pause (a hint waits for a turn of the falling block) met by a tap.
    const bool landed = waitFor(
        [&] {
            if (build.spawnedObject && engine().time().timeScale == 0) tap(kSceneMiddle);
            return !build.spawnedObject;
        },
        60 * 12);
    step(20); // the tower settles before the next block
    // A block that knocked another off the tower (or fell off itself) makes that lane a poor place.
    if (landed && build.onSceneBlocks.size() <= before)
        ++poorLanes_[static_cast<int>(std::lround(lane / kCell))];
    return landed;
}

bool Autoplayer::dropFromBar(GameObject& slot) {
    BuildManager& build = *BuildManager::instance;
    auto* button = slot.getComponentInChildren<UIBlockButton>();
    GameObject* pick =
        button ? button->gameObject().activeInHierarchy() ? &button->gameObject() : nullptr : nullptr;
    if (!pick) return false;
    const Tray tray = trayOf(build);
    const std::map<int, float> tops = columnTops(build, tray.top);
    // The lowest place on the tray that the icon's shape fits, so the first blocks lie side by side
    // and the bottom layer offers several kinds; cells in line with the tray's columns first.
    std::vector<Vec3> cells;
    if (button->inGameBlockPrefab) cells = cellsOf(*button->inGameBlockPrefab);
    float bestZ = 0, bestTop = std::numeric_limits<float>::max();
    for (int k = 0; k <= 10; ++k) {
        const float z = (k % 2 ? 1.0f : -1.0f) * static_cast<float>((k + 1) / 2) * 0.15f;
        const auto rest = restingHeight(tops, cells, z, tray);
        if (!rest) continue;
        bool aligned = true;
        for (const Vec3& c : cells) {
            const float r = std::fmod(std::fabs(z + c.z) + 0.15f, 0.3f);
            aligned = aligned && (r < 0.01f || r > 0.29f);
        }
        const float score = *rest + (aligned ? 0.0f : 0.05f);
        if (score < bestTop - 0.01f) bestZ = z, bestTop = score;
    }
    if (bestTop == std::numeric_limits<float>::max()) bestTop = tray.top;
    const Vec3 centre = build.platform->transform().position();
    const platform::Camera* camera = engine().findObjectOfType<platform::Camera>();
    const Vec3 at = camera->worldToScreenPoint({centre.x, bestTop + 0.35f, bestZ});
    const Vec2 from = screenPointOf(*pick), to{at.x, at.y};
    const std::size_t before = build.onSceneBlocks.size();
    fingerDown(from);
    for (int i = 1; i <= 20; ++i)
        fingerMove(from + (to - from) * (static_cast<float>(i) / 20.0f));
    fingerUp(to);
    const bool landed = waitFor([&] { return build.onSceneBlocks.size() > before; }, 60 * 6);
    step(30);
    return landed;
}

bool Autoplayer::build(LevelResult& r) {
    if (!waitFor([&] { return BuildManager::instance && UIManager::instance; }, 30)) {
        r.stopped = "no build stage";
        return false;
    }
    step(12); // the orders are counted a tenth of a second into the level
    customers_ = static_cast<int>(engine().findObjectsOfType<Customer>().size());
    r.customers = customers_;
    BuildManager& build = *BuildManager::instance;
    UIManager& ui = *UIManager::instance;
    // The bar first: the start control only shows once it is empty. The kinds the first customers
    // want go down first, into the bottom layer; kinds nobody wants go last, to the top.
    std::map<int, float> firstWanted;
    for (Customer* c : engine().findObjectsOfType<Customer>()) {
        const int k = static_cast<int>(c->cargoType);
        const float x = c->transform().position().x;
        if (auto it = firstWanted.find(k); it == firstWanted.end() || x < it->second) firstWanted[k] = x;
    }
    const auto when = [&](GameObject* slot) {
        const auto* button = slot ? slot->getComponentInChildren<UIBlockButton>() : nullptr;
        const auto* icon = button && button->UIBlock ? button->UIBlock->getComponent<::UIBlock>() : nullptr;
        if (!icon) return std::numeric_limits<float>::max();
        const auto it = firstWanted.find(static_cast<int>(icon->type));
        return it == firstWanted.end() ? std::numeric_limits<float>::max() : it->second;
    };
    for (int guard = 0; guard < 16 && !ui.UIBlocks.empty(); ++guard) {
        GameObject* next = nullptr;
        for (const auto& slot : ui.UIBlocks)
            if (slot && (!next || when(slot.get()) < when(next))) next = slot.get();
        if (!next || !dropFromBar(*next)) {
            if (guard > 8) break;
        }
    }
    for (int guard = 0; guard < 24; ++guard) {
        if (!moreBlocksWanted()) break;
        if (!shownControl("Build UI/New Block")) break;
        askForBlock();
    }
    // The tutorial shows the start control only after its hints; wait for it a while.
    if (!waitFor(
            [&] {
                if (build.spawnedObject && engine().time().timeScale == 0) tap(kSceneMiddle);
                return shownControl("Build UI/Start") != nullptr && !build.spawnedObject;
            },
            60 * 8)) {
        r.stopped = "the start control never showed";
        return false;
    }
    r.blocksBuilt = static_cast<int>(build.onSceneBlocks.size());
    tapControl("Build UI/Start");
    if (!waitFor([&] { return levelManager::instance->currentLevel == levelManager::LevelType::RUNNING; },
                 180)) {
        r.stopped = "the run never started";
        return false;
    }
    return true;
}

// ---- Run stage ----------------------------------------------------------------------------------

float Autoplayer::towerHalfWidth() {
    float half = kCourierHalfWidth;
    if (BuildManager* build = BuildManager::instance.get()) {
        const float mid = build->platform ? build->platform->transform().position().z : 0;
        for (const auto& b : build->holdingBlocks)
            if (b)
                for (const Vec3& c : cellsOf(*b))
                    half = std::max(half, std::fabs(c.z - mid) + kCell * 0.5f);
    }
    return half;
}

float Autoplayer::clearOfHazards(float aim, float x, float halfWidth) {
    // Each hazard ahead blocks the band across the street that it covers now and the band it will
    // cover when the courier reaches it, judged from how it moved since the last look.
    std::vector<Hazard> now, then;
    const float dt = 1.0f / 60.0f;
    const auto add = [&](GameObject& o) {
        const platform::Bounds b = boundsOf(o);
        const Vec3 c = b.center;
        Vec3 v(0);
        const std::uint64_t frame = engine().time().frameCount;
        if (auto it = lastSeen_.find(&o); it != lastSeen_.end() && frame > it->second.second)
            v = (c - it->second.first) / (dt * static_cast<float>(frame - it->second.second));
        lastSeen_[&o] = {c, frame};
        if (b.max().x < x - 1.5f || b.min().x > x + kLookAhead) return;
        const float closing = std::max(2.0f, kCourierSpeed - v.x);
        const float t = std::max(0.0f, b.min().x - x) / closing;
        const float shift = std::clamp(v.z * t, -2 * kStreetHalf, 2 * kStreetHalf);
        const bool high = b.max().y > kTrayBottom;
        now.push_back({b.min().x, b.max().x, b.min().z, b.max().z, high});
        then.push_back({b.min().x, b.max().x, b.min().z + shift, b.max().z + shift, high});
    };
    for (ObstacleBehaviour* o : engine().findObjectsOfType<ObstacleBehaviour>())
        add(o->gameObject());
    for (sewer* h : engine().findObjectsOfType<sewer>())
        add(h->gameObject());
    const auto clear = [&](float z, const std::vector<Hazard>& hs) {
        for (const Hazard& h : hs) {
            const float margin = (h.high ? halfWidth : kCourierHalfWidth) + 0.25f;
            if (z + margin > h.minZ && z - margin < h.maxZ) return false;
        }
        return true;
    };
    const auto free = [&](float z) { return clear(z, now) && clear(z, then); };
    if (free(aim)) return aim;
    // The nearest free line across the street, looking both ways from the aim; failing that, the
    // line clear of where the hazards will be.
    for (const auto& test : {std::function<bool(float)>(free),
                             std::function<bool(float)>([&](float z) { return clear(z, then); })})
        for (float d = 0.1f; d <= 2 * kStreetHalf; d += 0.1f)
            for (float z : {aim + d, aim - d})
                if (std::fabs(z) <= kStreetHalf && test(z)) return z;
    return aim;
}

int Autoplayer::depthOf(blockData::BlockType kind) {
    // How many carried blocks rest below the lowest one of this kind: the throws that bring it down.
    BuildManager& build = *BuildManager::instance;
    float lowest = std::numeric_limits<float>::max();
    for (const auto* list : {&build.holdingBlocks, &build.throwedBlocks})
        for (const auto& b : *list)
            if (b)
                if (const blockData* d = b->getComponent<blockData>(); d && d->type == kind)
                    lowest = std::min(lowest, b->transform().position().y);
    if (lowest == std::numeric_limits<float>::max()) return -1;
    int below = 0;
    for (const auto& b : build.holdingBlocks)
        if (b && b->transform().position().y < lowest - 0.1f) ++below;
    return std::max(1, below);
}

float Autoplayer::aimAlongTheStreet(int& wantThrow) {
    wantThrow = 0;
    levelManager& level = *levelManager::instance;
    BuildManager& build = *BuildManager::instance;
    const float x = level.player->transform().position().x;
    const float z = level.player->transform().position().z;
    std::vector<customerPoint*> ahead;
    for (customerPoint* p : engine().findObjectsOfType<customerPoint>())
        if (!p->trigered && p->transform().position().x > x - 0.3f && p->customer) ahead.push_back(p);
    std::sort(ahead.begin(), ahead.end(), [](customerPoint* a, customerPoint* b) {
        return a->transform().position().x < b->transform().position().x;
    });
    float aim = z;
    for (customerPoint* p : ahead) {
        const Vec3 at = p->transform().position();
        const blockData::BlockType wanted = p->customer->cargoType;
        if (hasKind(build.blocksOnPlatform, wanted)) {
            if (at.x - x < kLookAhead + 4) aim = at.z;
            break;
        }
        // Wanted but buried: throw bottom blocks up until it comes down to the platform, when the
        // throws it takes (one for each block under it) fit in the time left before the point.
        const int depth = depthOf(wanted);
        if (depth >= 0) {
            const float timeLeft = (at.x - x - 2.5f) / kCourierSpeed;
            if (static_cast<float>(depth) * throwSeconds_ < timeLeft) {
                if (at.x - x < 30) wantThrow = 1;
                throwFor_ = p;
                break;
            }
        }
        // Nothing to give this customer: look at the next one.
    }
    return clearOfHazards(aim, x, towerHalfWidth());
}

bool Autoplayer::run(LevelResult& r) {
    levelManager& level = *levelManager::instance;
    BuildManager& build = *BuildManager::instance;
    PlayerLocomotion* courier = level.player ? level.player->getComponent<PlayerLocomotion>() : nullptr;
    platform::LogCapture log;
    log.silence(true);
    std::normal_distribution<float> noise(0.0f, 1.0f);
    std::deque<float> seen; // aims not yet acted on, one per frame of reaction time
    const std::size_t lag = static_cast<std::size_t>(std::lround(skill_.reaction * 60.0f));
    float wander = 0;
    int throwsAtThisPoint = 0;
    const customerPoint* lastThrowFor = nullptr;
    std::size_t wantedFor = 0;
    std::uint64_t thrownAt = 0;
    int stuckFor = 0;
    std::size_t lastTower = build.onSceneBlocks.size();
    int lastServed = level.satisfiedCustommer;
    std::size_t hitsSeen = 0;
    const auto results = [&] {
        EndLevelManager* end = EndLevelManager::instance.get();
        return end && (shown(end->nextLevelButton) || shown(end->rePlayButton));
    };
    if (std::getenv("PLAY_TRACE")) {
        std::printf("orders:");
        for (customerPoint* p : engine().findObjectsOfType<customerPoint>())
            std::printf(" %.0f:%s", p->transform().position().x, blockData::typeName(p->customer->cargoType));
        std::printf("\nstack:");
        for (const auto& b : build.holdingBlocks)
            std::printf(" %s%s(%.2f,%.2f)", blockData::typeName(b->getComponent<blockData>()->type),
                        BuildManager::contains(build.blocksOnPlatform, b.get()) ? "*" : "",
                        b->transform().position().y, b->transform().position().z);
        std::printf("\n");
    }
    fingerDown(kJoystickRest);
    for (int frame = 0; frame < 60 * 90; ++frame) {
        if (results()) break;
        if (courier && courier->falling()) {
            r.fellInSewer = true;
            break;
        }
        // Losses: whatever left the tower this frame without a delivery.
        const std::size_t tower = build.onSceneBlocks.size();
        const int served = level.satisfiedCustommer;
        std::size_t hits = 0;
        for (const std::string& line : log.lines())
            if (line == "here") ++hits;
        if (tower < lastTower) {
            const int gone = static_cast<int>(lastTower - tower) - (served - lastServed);
            if (gone > 0) (hits > hitsSeen ? r.lostToObstacles : r.lostOther) += gone;
        }
        if (hits > hitsSeen) r.obstacleHits += static_cast<int>(hits - hitsSeen);
        if (served > lastServed || throwFor_ != lastThrowFor) throwsAtThisPoint = 0;
        // How long a throw takes to come back down on the stack, as the player has seen it.
        if (thrownAt && build.throwedBlocks.empty()) {
            const float took = static_cast<float>(engine().time().frameCount - thrownAt) / 60.0f;
            throwSeconds_ = 0.6f * throwSeconds_ + 0.4f * took;
            thrownAt = 0;
        }
        lastThrowFor = throwFor_;
        lastTower = tower, lastServed = served, hitsSeen = hits;

        const bool paused = engine().time().timeScale == 0;
        // A pause that no tap can end (nothing left to throw) leaves the player stuck.
        stuckFor = paused && build.blocksOnPlatform.empty() && build.throwedBlocks.empty() ? stuckFor + 1 : 0;
        if (stuckFor > 180) {
            r.stopped = "the game stayed paused with nothing to throw";
            break;
        }
        int wantThrow = 0;
        float aim = aimAlongTheStreet(wantThrow);
        if (frame % 30 == 0) wander = skill_.steerNoise * noise(random_);
        seen.push_back(aim + wander);
        while (seen.size() > lag + 1)
            seen.pop_front();
        aim = seen.front();

        // The tutorial stops the street for a throw; otherwise throw when the wanted block is buried,
        // one throw at a time, with the thrown block back on the stack first.
        // A throw, like a turn of the finger, comes a reaction time after the need shows.
        wantedFor = wantThrow ? wantedFor + 1 : 0;
        const bool throwNow =
            paused || (wantedFor > lag && build.throwedBlocks.empty() && !build.blocksOnPlatform.empty() &&
                       throwsAtThisPoint < 8 && level.currentLevel == levelManager::LevelType::RUNNING);
        if (throwNow) {
            // Lift the steering finger away from where it went down (a lift on the spot is a tap).
            Vec2 up = fingerAt_;
            if (std::fabs(up.x - pressedAt_.x) < 8)
                up.x = pressedAt_.x + (up.x < pressedAt_.x ? -8.0f : 8.0f);
            fingerMove(up);
            fingerUp(up);
            tap(kJoystickRest);
            ++r.throws;
            ++throwsAtThisPoint;
            thrownAt = engine().time().frameCount;
            fingerDown(kJoystickRest);
            if (!paused) step(4); // the throw takes the block off the bottom layer a moment later
            continue;
        }
        const float swerve = level.SwerveReference ? level.SwerveReference->transform().position().z : 0;
        if (std::getenv("PLAY_TRACE") && frame % 15 == 0)
            std::printf("f%d x %.1f z %.2f aim %.2f swerve %.2f hold %zu bottom %zu thrown %zu tower %zu "
                        "served %d want %d\n",
                        frame, level.player->transform().position().x, level.player->transform().position().z,
                        aim, swerve, build.holdingBlocks.size(), build.blocksOnPlatform.size(),
                        build.throwedBlocks.size(), build.onSceneBlocks.size(), level.satisfiedCustommer,
                        wantThrow);
        // Screen right steers towards -z; full deflection at 16 % of the screen's width.
        const float dx = std::clamp(-(aim - swerve) * 160.0f, -86.0f, 86.0f);
        fingerMove({pressedAt_.x + dx, pressedAt_.y});
    }
    if (fingerHeld_) {
        Vec2 up = fingerAt_;
        if (std::fabs(up.x - pressedAt_.x) < 8) up.y += 12;
        fingerUp(up);
    }
    r.served = level.satisfiedCustommer;
    if (r.fellInSewer) {
        r.stopped = "fell into a sewer";
        return false;
    }
    if (!results()) {
        if (r.stopped.empty()) r.stopped = "the results never showed";
        return false;
    }
    r.finished = true;
    r.blocksCarried = static_cast<int>(build.holdingBlocks.size());
    r.gold = level.obtainedGold;
    r.won = shown(EndLevelManager::instance->nextLevelButton);
    return true;
}

LevelResult Autoplayer::playLevel() {
    LevelResult r;
    r.buildIndex = s_.active();
    lastSeen_.clear();
    poorLanes_.clear();
    throwFor_ = nullptr;
    throwSeconds_ = 1.0f;
    const float t0 = engine().time().time;
    if (build(r)) run(r);
    r.seconds = engine().time().time - t0;
    if (r.fellInSewer) {
        // The level reloads after the fall: wait for its fresh build stage.
        const levelManager* old = levelManager::instance.get();
        waitFor([&] { return levelManager::instance && levelManager::instance.get() != old; }, 60 * 6);
        step(3);
    }
    return r;
}

bool Autoplayer::pressResultButton() {
    EndLevelManager* end = EndLevelManager::instance.get();
    if (!end) return false;
    GameObject* button = shown(end->nextLevelButton) ? end->nextLevelButton.get()
                         : shown(end->rePlayButton)  ? end->rePlayButton.get()
                                                     : nullptr;
    if (!button) return false;
    const levelManager* old = levelManager::instance.get();
    tap(screenPointOf(*button));
    return waitFor([&] { return levelManager::instance.get() != old || !EndLevelManager::instance; }, 60) &&
           waitFor([&] { return !levelManager::instance || levelManager::instance.get() != old; }, 10);
}

std::vector<LevelResult> Autoplayer::winLevel(int attempts) {
    std::vector<LevelResult> all;
    for (int i = 0; i < attempts; ++i) {
        all.push_back(playLevel());
        const LevelResult& r = all.back();
        if (r.fellInSewer) continue;
        if (!r.finished) break;
        pressResultButton();
        step(3);
        if (r.won) break;
    }
    return all;
}

} // namespace play
