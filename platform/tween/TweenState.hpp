#pragma once
// Storage of one tween or sequence inside the TweenManager. Internal to the tweening layer: code
// elsewhere holds TweenHandles.

#include "platform/core/Handle.hpp"
#include "platform/core/Math.hpp"
#include "platform/tween/Ease.hpp"
#include "platform/tween/LoopType.hpp"
#include "platform/tween/RotateMode.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

class Material;
class Transform;

namespace detail {

enum class TweenKind : std::uint8_t {
    Move,
    LocalMove,
    Rotate,
    LocalRotate,
    Scale,
    Jump,
    LocalJump,
    Color,
    Float,
    Int,
    Call,
    Sequence,
};

enum class TweenLife : std::uint8_t { Free, Active, Dead };

// Time sums of whole frames drift by a few ulps; a cycle this close to its end counts as ended.
inline constexpr float kTweenTimeEpsilon = 1e-5f;

// Calls a stored callback from a moved-out copy, so the callback may replace or clear its own slot.
template <class Fn, class... A>
void invokeStored(Fn& slot, A... args) {
    if (!slot) return;
    Fn fn = std::move(slot);
    slot = nullptr;
    fn(args...);
    if (!slot) slot = std::move(fn);
}

struct TweenState {
    std::uint32_t slot() const { return slotIndex; }
    std::uint32_t serialNumber() const { return serial; }
    bool isSequence() const { return kind == TweenKind::Sequence; }
    bool inSequence() const { return parent != nullptr; }
    /// Cycles it plays: endless loops count as one inside a sequence.
    int cycles() const { return loops > 0 ? loops : 1; }
    /// Seconds one cycle lasts.
    float cycleLength() const { return isSequence() ? sequenceLength : duration; }

    // Identity and life: the handle the manager's slot table gave it. The serial is 0 whenever no
    // handle may reach the storage.
    std::uint32_t slotIndex = 0;
    std::uint32_t serial = 0;
    std::uint32_t storageIndex = 0; // place in the manager's storage
    TweenLife life = TweenLife::Free;
    TweenKind kind = TweenKind::Call;
    bool sequenceStorage = false;

    // Settings.
    Ease ease = Ease::Unset;
    float overshoot = ease::kUnset;
    float period = ease::kUnset;
    int loops = 1; // -1 forever
    LoopType loopType = LoopType::Restart;
    float delay = 0;
    bool relative = false;
    bool autoKill = true;
    bool recyclable = false;
    bool unscaled = false;
    bool paused = false;
    const void* target = nullptr;
    Handle owner; // object whose transform the tween writes
    Handle link;  // object or component the tween lives with
    bool linkIsComponent = false;
    std::function<void()> onUpdate;
    std::function<void()> onComplete;

    // Progress.
    std::uint64_t createdFrame = 0;
    float waited = 0;   // seconds of the start delay already waited
    float duration = 0; // one cycle
    float position = 0; // seconds into the current cycle
    int loop = 0;       // current cycle
    bool started = false;
    bool completed = false;

    // Inside a sequence: the sequence that drives it.
    TweenState* parent = nullptr;
    float startTime = 0;

    // What it writes.
    Transform* transform = nullptr;
    Material* material = nullptr;
    std::string property;
    std::uint8_t axes = 7; // bit per axis for moves
    RotateMode rotateMode = RotateMode::Fast;
    bool eulerPath = false; // rotations: interpolate angles instead of the shortest arc
    Vec4 input{0};          // the end value (or angles) as the caller gave it
    Vec4 from{0};           // start and end, taken when the tween starts
    Vec4 to{0};
    Vec4 delta{0}; // rotations: the angles to turn through
    Quat rotationFrom{1, 0, 0, 0};
    Vec3 turnAxis{0, 1, 0};
    float turnAngle = 0; // radians, shortest-arc rotations
    float jumpPower = 0;
    int jumps = 1;
    int lastInt = 0;
    bool intShown = false;
    int intLoop = 0;
    std::function<void(float)> onFloat;
    std::function<void(int)> onInt;
    std::function<void()> action;

    // Sequences: the items, which live and are recycled with it.
    std::vector<TweenState*> items;
    float sequenceLength = 0;
    float lastItemStart = 0;
    float sequenceTime = -1; // where the items were last moved to; -1 before the start
    int sequenceLoop = 0;
};

} // namespace detail
} // namespace platform
