/*
 * Keeps a timeline of raw input events and hands them out as their frames come. Gestures such as
 * taps and drags are expanded into single events through add(), whether they come from code or
 * from a JSON file, since the parser calls the same methods. emit() sorts what is still to come
 * when needed and moves forward through it, giving each event once. Frame times and screen sizes
 * live in a separate list ordered by frame.
 */
#include "platform/input/ScriptedInput.hpp"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <optional>
#include <sstream>

namespace platform {

namespace {
using Kind = RawInputEvent::Kind;

// Lets every gesture serve both devices: kMouse as the finger gives a mouse event for button 0,
// other values a touch event with that id.
RawInputEvent pointerEvent(int finger, Kind mouseKind, Kind fingerKind, Vec2 pos) {
    if (finger == ScriptedInput::kMouse) return {mouseKind, 0, pos};
    return {fingerKind, finger, pos};
}
} // namespace

// Events added in frame order never need a sort: 5, 5, 9 keeps the flag, and a later 7 clears it.
// The running order number preserves the order of calls within a frame.
void ScriptedInput::add(std::uint64_t frame, const RawInputEvent& e) {
    if (!events_.empty() && frame < events_.back().frame) sorted_ = false;
    events_.push_back({frame, order_++, e});
}

void ScriptedInput::press(std::uint64_t frame, Vec2 pos, int finger) {
    add(frame, pointerEvent(finger, Kind::MouseDown, Kind::FingerDown, pos));
}
void ScriptedInput::move(std::uint64_t frame, Vec2 pos, int finger) {
    add(frame, pointerEvent(finger, Kind::MouseMove, Kind::FingerMove, pos));
}
void ScriptedInput::release(std::uint64_t frame, Vec2 pos, int finger) {
    add(frame, pointerEvent(finger, Kind::MouseUp, Kind::FingerUp, pos));
}
// Needs no position, because Input keeps the finger's last one.
void ScriptedInput::cancel(std::uint64_t frame, int finger) {
    add(frame, {Kind::FingerCancel, finger, Vec2(0)});
}

// Two events share the frame, the move first; their order numbers keep them that way through the
// sort.
void ScriptedInput::mouseButton(std::uint64_t frame, int button, bool down, Vec2 pos) {
    add(frame, {Kind::MouseMove, 0, pos});
    add(frame, {down ? Kind::MouseDown : Kind::MouseUp, button, pos});
}

// tap(10, ...) presses in frame 10, releases in 11 and returns 12. Like the other gestures it
// returns the first frame after itself, so calls can be chained.
std::uint64_t ScriptedInput::tap(std::uint64_t frame, Vec2 pos, int finger) {
    press(frame, pos, finger);
    release(frame + 1, pos, finger);
    return frame + 2;
}

// From x = 0 to 100 over 4 frames starting at 10: press in 10, moves to 25, 50, 75 and 100 in 11
// to 14, release in 15, and 16 is returned.
std::uint64_t ScriptedInput::drag(std::uint64_t frame, Vec2 from, Vec2 to, int frames, int finger) {
    // At least one move is made, which also keeps the division below away from zero.
    frames = std::max(frames, 1);
    press(frame, from, finger);
    for (int i = 1; i <= frames; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(frames);
        // The last step uses the target itself, because the interpolated sum could miss it by a
        // rounding error.
        move(frame + static_cast<std::uint64_t>(i), i == frames ? to : from + (to - from) * t, finger);
    }
    const std::uint64_t up = frame + static_cast<std::uint64_t>(frames) + 1;
    release(up, to, finger);
    return up + 1;
}

// hold(10, pos, 3) presses in frame 10, releases in 13 and returns 14, so the pointer is down in
// frames 10, 11 and 12.
std::uint64_t ScriptedInput::hold(std::uint64_t frame, Vec2 pos, int frames, int finger) {
    // With 0 frames the press and release would fall into the same frame.
    frames = std::max(frames, 1);
    press(frame, pos, finger);
    const std::uint64_t up = frame + static_cast<std::uint64_t>(frames);
    release(up, pos, finger);
    return up + 1;
}

std::uint64_t ScriptedInput::key(std::uint64_t frame, Key k) {
    add(frame, {Kind::KeyDown, static_cast<int>(k), Vec2(0)});
    add(frame + 1, {Kind::KeyUp, static_cast<int>(k), Vec2(0)});
    return frame + 2;
}

// Appends to the list without clearing it, so events already queued there stay in front.
void ScriptedInput::emit(std::uint64_t frame, std::vector<RawInputEvent>& out) {
    if (!sorted_) {
        // Sorts only the part not yet given out, so next_ stays correct. std::sort does not keep
        // equal elements in order, hence the comparison by order number.
        std::sort(events_.begin() + static_cast<std::ptrdiff_t>(next_), events_.end(),
                  [](const Timed& a, const Timed& b) {
                      return a.frame != b.frame ? a.frame < b.frame : a.order < b.order;
                  });
        sorted_ = true;
    }
    // Events of earlier frames go out too: one added for frame 3 while the run is at 10 is
    // delivered by the next call instead of being lost.
    while (next_ < events_.size() && events_[next_].frame <= frame)
        out.push_back(events_[next_++].event);
}

// Keeps the list sorted with one record per frame, which both binary searches rely on. A second
// call for the same frame replaces the record.
void ScriptedInput::setFrameTime(std::uint64_t frame, float seconds, int width, int height) {
    const auto at = std::lower_bound(frames_.begin(), frames_.end(), frame,
                                     [](const FrameRecord& r, std::uint64_t f) { return r.frame < f; });
    if (at != frames_.end() && at->frame == frame)
        *at = {frame, seconds, width, height};
    else
        frames_.insert(at, {frame, seconds, width, height});
}

// Null if the frame has no record. The pointer leads into the list, so a later setFrameTime() may
// invalidate it.
const ScriptedInput::FrameRecord* ScriptedInput::frameRecord(std::uint64_t frame) const {
    const auto at = std::lower_bound(frames_.begin(), frames_.end(), frame,
                                     [](const FrameRecord& r, std::uint64_t f) { return r.frame < f; });
    return at != frames_.end() && at->frame == frame ? &*at : nullptr;
}

// The frame records are sorted, so their last one is the greatest; the events may not be, so all
// are looked at, including those already given out. An empty script gives 0.
std::uint64_t ScriptedInput::lastFrame() const {
    std::uint64_t last = frames_.empty() ? 0 : frames_.back().frame;
    for (const Timed& t : events_)
        last = std::max(last, t.frame);
    return last;
}

// ---- Script files ------------------------------------------------------------------------------

namespace {
// On failure the output may be half written; the callers then reject the event and do not use it.
bool readPos(const Json& j, Vec2& out) {
    std::string why;
    if (!j.is_array() || j.size() != 2) return false;
    return jsonToFloat(j[0], out.x, why) && jsonToFloat(j[1], out.y, why);
}
// The range is checked in the wide type before narrowing to int. The upper limit also bounds what
// one event can expand to: a drag of 1000000 frames makes 1000002 input events.
bool readCount(const Json& j, int& out) {
    if (!j.is_number_integer() || j.get<long long>() < 1 || j.get<long long>() > 1000000) return false;
    out = j.get<int>();
    return true;
}

// An event may have just one of these. A new action must be listed here as well as handled in
// parseEvent(), or it is refused as an unknown field.
constexpr const char* kActions[] = {"mouse", "touch",   "tap",   "drag",     "hold",
                                    "key",   "keyDown", "keyUp", "frameTime"};
// Fields that go along with an action or say when it happens.
constexpr const char* kOtherFields[] = {"frame", "finger", "pos", "button", "screen"};
// Longer than any frame a run could take (frame time is capped far below it anyway).
constexpr double kMaxFrameTime = 60.0;
constexpr int kMaxScreenSide = 16384;

// The names as people type them: exact names first ("Alpha5", "Space"), then a digit for the
// top-row key ("5"), the short names of a few keys ("Enter", "Left"), and any of those with its
// letters in another case ("space", "f1").
std::optional<Key> scriptKey(const std::string& name) {
    if (auto k = keyFromName(name)) return k;
    // "5" becomes Alpha0 + 5, which is Alpha5. This needs the ten digit keys to stay consecutive
    // in the enum.
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9')
        return static_cast<Key>(static_cast<int>(Key::Alpha0) + (name[0] - '0'));
    auto lower = [](std::string_view t) {
        std::string r(t);
        // The cast to unsigned char is needed because std::tolower is undefined for negative
        // values other than EOF, which a plain char can hold.
        for (char& c : r)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return r;
    };
    const std::string wanted = lower(name);
    // Written in lower case because they are compared with the lowered name.
    static constexpr std::pair<std::string_view, Key> kShort[] = {
        {"enter", Key::Return},     {"esc", Key::Escape}, {"left", Key::LeftArrow},
        {"right", Key::RightArrow}, {"up", Key::UpArrow}, {"down", Key::DownArrow}};
    for (const auto& [shortName, key] : kShort)
        if (wanted == shortName) return key;
    for (const EnumEntry& e : enumEntries(Key{}))
        if (lower(e.name) == wanted) return static_cast<Key>(e.value);
    return std::nullopt;
}

std::string keyNames() {
    std::string names = "A to Z, 0 to 9 (or Alpha0 to Alpha9), F1 to F12";
    // Enter, Esc and Left, Right, Up, Down are taken too; the list gives each key once.
    for (const EnumEntry& e : enumEntries(Key{})) {
        const std::string_view n = e.name;
        // Skips the keys that the opening text already covers as ranges. One-letter names are
        // caught by the first test, so a second character exists when the last test reads it.
        const bool ranged = n.size() == 1 || n.rfind("Alpha", 0) == 0 ||
                            (n.size() <= 3 && n[0] == 'F' && std::isdigit(static_cast<unsigned char>(n[1])));
        if (!ranged) names += ", " + std::string(n);
    }
    return names;
}

// Checks the field names first, then the shared fields, then the one action, and adds to the
// script only once that action is valid. On failure it returns false with the reason in why; the
// returns use the comma operator to set the text and yield false in one statement.
bool parseEvent(const Json& e, ScriptedInput& s, std::string& why) {
    if (!e.is_object()) return why = "an event must be an object", false;
    std::vector<std::string> actions;
    for (const auto& item : e.items()) {
        const std::string& field = item.key();
        const auto is = [&](const char* name) { return field == name; };
        // Unknown fields are refused, so a misspelt name gives an error instead of being silently
        // ignored.
        if (std::any_of(std::begin(kActions), std::end(kActions), is)) {
            actions.push_back("\"" + field + "\"");
        } else if (std::none_of(std::begin(kOtherFields), std::end(kOtherFields), is)) {
            return why = "unknown field \"" + field +
                         "\" (an event has \"frame\", one action of \"mouse\", \"touch\", \"tap\", "
                         "\"drag\", \"hold\", \"key\", \"keyDown\", \"keyUp\" or \"frameTime\", and "
                         "may have \"finger\", \"pos\", \"button\" and (with \"frameTime\") \"screen\")",
                   false;
        }
    }
    if (actions.size() > 1) {
        why = "has " + std::to_string(actions.size()) + " actions (";
        // Three actions come out as "drag", "hold" and "tap": nothing before the first, a comma
        // before the middle one, "and" before the last.
        for (std::size_t i = 0; i < actions.size(); ++i)
            why += (i == 0 ? "" : i + 1 == actions.size() ? " and " : ", ") + actions[i];
        return why += "); give each its own event", false;
    }
    if (!e.contains("frame") || !e["frame"].is_number_integer())
        return why = "needs a \"frame\" (a whole number from 1: the first frame is 1)", false;
    // Tested as a signed number before the conversion to unsigned, where -1 would become an
    // enormous frame.
    if (e["frame"].get<long long>() < 1)
        return why = "\"frame\": " + e["frame"].dump() + " is before the first frame (frames count from 1)",
               false;
    const auto frame = e["frame"].get<std::uint64_t>();
    // Without a "finger" field, taps, drags and holds play on the mouse.
    int finger = ScriptedInput::kMouse;
    if (e.contains("finger")) {
        if (!e["finger"].is_number_integer() || e["finger"].get<int>() < 0)
            return why = "\"finger\" must be a whole number of at least 0", false;
        finger = e["finger"].get<int>();
    }
    Vec2 pos{0};
    const bool hasPos = e.contains("pos") && readPos(e["pos"], pos);
    if (e.contains("pos") && !hasPos) return why = "\"pos\" must be [x, y] in pixels", false;
    if (e.contains("screen") && !e.contains("frameTime"))
        return why = "\"screen\" goes with a \"frameTime\"", false;

    if (e.contains("frameTime")) {
        const Json& t = e["frameTime"];
        if (!t.is_number() || !(t.get<double>() >= 0 && t.get<double>() <= kMaxFrameTime))
            return why = "\"frameTime\" must be real seconds from 0 to " +
                         std::to_string(static_cast<int>(kMaxFrameTime)),
                   false;
        // Zero for both sides records that the event gave no screen size; a size that is given has
        // sides of at least 1.
        int width = 0, height = 0;
        if (e.contains("screen")) {
            const Json& sc = e["screen"];
            auto side = [](const Json& j) {
                return j.is_number_integer() && j.get<long long>() >= 1 &&
                       j.get<long long>() <= kMaxScreenSide;
            };
            if (!sc.is_array() || sc.size() != 2 || !side(sc[0]) || !side(sc[1]))
                return why = "\"screen\" must be [width, height] in pixels, each 1 to " +
                             std::to_string(kMaxScreenSide),
                       false;
            width = sc[0].get<int>();
            height = sc[1].get<int>();
        }
        // setFrameTime() would quietly replace the first record, so a repeated frame time has to
        // be caught here.
        if (s.frameRecord(frame))
            return why = "frame " + std::to_string(frame) + " has a second frame time", false;
        s.setFrameTime(frame, t.get<float>(), width, height);
        return true;
    }

    if (e.contains("mouse")) {
        if (!e["mouse"].is_string()) return why = "\"mouse\" must be \"down\", \"move\" or \"up\"", false;
        const std::string what = e["mouse"].get<std::string>();
        int button = 0;
        if (e.contains("button")) {
            if (!e["button"].is_number_integer() || e["button"].get<int>() < 0 || e["button"].get<int>() > 4)
                return why = "\"button\" must be 0 to 4", false;
            button = e["button"].get<int>();
        }
        if (!hasPos) return why = "a mouse event needs \"pos\"", false;
        if (what == "move") {
            s.add(frame, {Kind::MouseMove, 0, pos});
        } else if (what == "down" || what == "up") {
            // "down" and "up" also move the mouse there first, while "press" and "release" below
            // add the single event. InputRecorder writes the latter, so replaying a recording adds
            // no extra moves.
            s.mouseButton(frame, button, what == "down", pos);
        } else if (what == "press" || what == "release") {
            s.add(frame, {what == "press" ? Kind::MouseDown : Kind::MouseUp, button, pos});
        } else {
            return why = "unknown mouse action \"" + what + "\" (down, move, up, press or release)", false;
        }
        return true;
    }
    if (e.contains("touch")) {
        if (!e["touch"].is_string())
            return why = "\"touch\" must be \"down\", \"move\", \"up\" or \"cancel\"", false;
        const std::string what = e["touch"].get<std::string>();
        // Without this check the touch would turn into a mouse event in pointerEvent().
        if (finger == ScriptedInput::kMouse) return why = "a touch event needs \"finger\"", false;
        // Handled before the position check, since a cancel has no "pos".
        if (what == "cancel") {
            s.cancel(frame, finger);
            return true;
        }
        if (!hasPos) return why = "a touch event needs \"pos\"", false;
        if (what == "down")
            s.press(frame, pos, finger);
        else if (what == "move")
            s.move(frame, pos, finger);
        else if (what == "up")
            s.release(frame, pos, finger);
        else
            return why = "unknown touch action \"" + what + "\" (down, move, up or cancel)", false;
        return true;
    }
    if (e.contains("tap")) {
        if (!readPos(e["tap"], pos)) return why = "\"tap\" must be [x, y] in pixels", false;
        s.tap(frame, pos, finger);
        return true;
    }
    if (e.contains("drag")) {
        const Json& d = e["drag"];
        Vec2 from, to;
        int frames = 0;
        // The shape is tested before the values are read; the order of the conditions matters,
        // because each later one relies on the fields found by the earlier ones.
        if (!d.is_object() || !d.contains("from") || !d.contains("to") || !d.contains("frames") ||
            !readPos(d["from"], from) || !readPos(d["to"], to) || !readCount(d["frames"], frames))
            return why = "\"drag\" needs \"from\" and \"to\" ([x, y]) and \"frames\" (at least 1)", false;
        s.drag(frame, from, to, frames, finger);
        return true;
    }
    if (e.contains("hold")) {
        const Json& h = e["hold"];
        int frames = 0;
        if (!h.is_object() || !h.contains("pos") || !h.contains("frames") || !readPos(h["pos"], pos) ||
            !readCount(h["frames"], frames))
            return why = "\"hold\" needs \"pos\" ([x, y]) and \"frames\" (at least 1)", false;
        s.hold(frame, pos, frames, finger);
        return true;
    }
    if (e.contains("key")) {
        if (!e["key"].is_string()) return why = "\"key\" must be a key name such as \"Space\"", false;
        const std::string name = e["key"].get<std::string>();
        const auto k = scriptKey(name);
        if (!k) return why = "unknown key \"" + name + "\" (keys: " + keyNames() + ")", false;
        s.key(frame, *k);
        return true;
    }
    // Each adds half a key press, so a key stays held until its own "keyUp" event. "key" above
    // adds both halves, one frame apart.
    for (const char* single : {"keyDown", "keyUp"}) {
        if (!e.contains(single)) continue;
        const Json& n = e[single];
        // A value that is not a string is treated as an unknown name and gets the same message.
        const auto k = n.is_string() ? scriptKey(n.get<std::string>()) : std::nullopt;
        if (!k)
            return why = "\"" + std::string(single) + "\" must be a key name (keys: " + keyNames() + ")",
                   false;
        s.add(frame, {std::string_view(single) == "keyDown" ? Kind::KeyDown : Kind::KeyUp,
                      static_cast<int>(*k), Vec2(0)});
        return true;
    }
    return why = "needs one of \"mouse\", \"touch\", \"tap\", \"drag\", \"hold\", \"key\", \"keyDown\", "
                 "\"keyUp\" or \"frameTime\"",
           false;
}
} // namespace

// Builds the script in a local object and hands it over only when every event is good, so the
// caller's script is unchanged after an error.
bool ScriptedInput::parse(const Json& doc, ScriptedInput& out, std::string& error) {
    if (!doc.is_object() || !doc.contains("events") || !doc["events"].is_array()) {
        error = "a script is {\"events\": [...]}";
        return false;
    }
    ScriptedInput s;
    // Optional: hand-written scripts can leave it out. When present it is kept with the script as
    // it stands.
    if (doc.contains("recording")) {
        if (!doc["recording"].is_object()) {
            error = "\"recording\" must be an object";
            return false;
        }
        s.recording_ = doc["recording"];
    }
    const Json& events = doc["events"];
    for (std::size_t i = 0; i < events.size(); ++i) {
        std::string why;
        if (!parseEvent(events[i], s, why)) {
            // The index counts from 0, so the first entry of the array is reported as event 0.
            error = "event " + std::to_string(i) + ": " + why;
            return false;
        }
        // Drags and holds expand to one event per frame: a short file must not fill the memory.
        if (s.events_.size() > kMostEvents) {
            error = "event " + std::to_string(i) + ": the script plays more than " +
                    std::to_string(kMostEvents) + " input events";
            return false;
        }
    }
    out = std::move(s);
    return true;
}

// Reads the whole file as text, parses the JSON and passes it to parse(). The script in out is
// replaced only on success.
bool ScriptedInput::loadFile(const std::string& path, ScriptedInput& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "input script " + path + ": file not found";
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    Json doc;
    try {
        doc = Json::parse(ss.str());
    } catch (const Json::exception& e) {
        // Numbers beyond the range of a double ("1e999") come as out-of-range errors, not parse errors.
        error = "input script " + path + ": malformed JSON: " + e.what();
        return false;
    }
    if (!parse(doc, out, error)) {
        // Puts the path in front of the reason from parse(), so a message names the file, then the
        // event, then what is wrong with it.
        error = "input script " + path + ": " + error;
        return false;
    }
    return true;
}

} // namespace platform
