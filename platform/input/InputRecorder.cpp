/*
 * Writes each frame's time and raw events as JSON text that ScriptedInput can parse again. open()
 * writes the opening text, frame() gathers one frame in chunk_, and commit() puts that text over
 * the old closing brackets and adds them anew. A failed write closes the file, after which frame()
 * does nothing.
 */
#include "platform/input/InputRecorder.hpp"

#include "platform/core/Log.hpp"
#include "platform/input/Key.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {
using Kind = RawInputEvent::Kind;
// Ends the events array and the document. commit() rewrites it after each chunk.
constexpr std::string_view kCloser = "\n]}\n";

// The longest 64-bit value has 20 digits, so 24 characters always suffice and the result needs no
// error check.
void appendInt(std::string& out, std::uint64_t v) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}
} // namespace

InputRecorder::~InputRecorder() {
    close();
}

void InputRecorder::appendNumber(std::string& out, float v) {
    if (!std::isfinite(v)) v = 0; // not a number JSON can hold; no device reports one
    // Readers take JSON numbers as doubles: the fewest digits that come back through a double as
    // the same float (nine always do). The program keeps the C locale, so the point is a '.'.
    char buf[48];
    // 270.5 stops at six digits; 1234.5678 needs eight, since "1234.57" and "1234.568" read back
    // as other floats.
    for (int digits = 6; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
        if (static_cast<float>(std::strtod(buf, nullptr)) == v) break;
    }
    out += buf;
}

// Ends any earlier recording first. The opening and closing text are written at once, so a run
// without a single frame still leaves a script that parses.
bool InputRecorder::open(const std::string& path, const Json& header, const Screen& screen,
                         std::string& error) {
    close();
    failed_ = false;
    path_ = path;
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) {
        error = "cannot create the recording " + path;
        return false;
    }
    // Remembered so that the first frame mentions the screen only if it differs from this one.
    width_ = screen.width;
    height_ = screen.height;
    firstEvent_ = true;
    chunk_ = "{\"recording\": " + header.dump() + ",\n\"events\": [";
    closerAt_ = 0;
    if (!commit()) {
        error = "cannot write the recording " + path;
        close();
        return false;
    }
    chunk_.reserve(4096);
    return true;
}

// May be called repeatedly. It leaves failed_ alone, so failed() still answers after the file is
// closed.
void InputRecorder::close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

// The comma goes before each event but the first, so the list never ends in one. The object is
// left open, as in {"frame": 7, and the caller must add its fields and the brace.
void InputRecorder::beginEvent(std::uint64_t frame) {
    chunk_ += firstEvent_ ? "\n{\"frame\": " : ",\n{\"frame\": ";
    firstEvent_ = false;
    appendInt(chunk_, frame);
}

// Buttons are written as "press" and "release" because the script's "down" and "up" would each add
// a move on replay. Events whose id the script parser would refuse are left out, so one of them
// cannot spoil the whole file.
void InputRecorder::appendEvent(std::uint64_t frame, const RawInputEvent& e) {
    auto pos = [&] {
        chunk_ += ", \"pos\": [";
        appendNumber(chunk_, e.position.x);
        chunk_ += ", ";
        appendNumber(chunk_, e.position.y);
        chunk_ += "]}";
    };
    auto button = [&](const char* what) {
        beginEvent(frame);
        chunk_ += ", \"mouse\": \"";
        chunk_ += what;
        chunk_ += "\", \"button\": ";
        appendInt(chunk_, static_cast<std::uint64_t>(e.id));
        pos();
    };
    auto touch = [&](const char* what) {
        beginEvent(frame);
        chunk_ += ", \"touch\": \"";
        chunk_ += what;
        chunk_ += "\", \"finger\": ";
        appendInt(chunk_, static_cast<std::uint64_t>(e.id));
        if (e.kind == Kind::FingerCancel)
            chunk_ += "}";
        else
            pos();
    };
    auto key = [&](const char* action) {
        beginEvent(frame);
        chunk_ += ", \"";
        chunk_ += action;
        chunk_ += "\": \"";
        chunk_ += keyName(static_cast<Key>(e.id));
        chunk_ += "\"}";
    };
    const bool validButton = e.id >= 0 && e.id <= 4;
    const bool validFinger = e.id >= 0;
    const bool validKey = e.id >= 0 && e.id < kKeyCount;
    switch (e.kind) {
    case Kind::MouseMove:
        beginEvent(frame);
        chunk_ += ", \"mouse\": \"move\"";
        pos();
        return;
    case Kind::MouseDown:
        if (validButton) button("press");
        return;
    case Kind::MouseUp:
        if (validButton) button("release");
        return;
    case Kind::FingerDown:
        if (validFinger) touch("down");
        return;
    case Kind::FingerMove:
        if (validFinger) touch("move");
        return;
    case Kind::FingerUp:
        if (validFinger) touch("up");
        return;
    case Kind::FingerCancel:
        if (validFinger) touch("cancel");
        return;
    case Kind::KeyDown:
        if (validKey) key("keyDown");
        return;
    case Kind::KeyUp:
        if (validKey) key("keyUp");
        return;
    }
}

void InputRecorder::frame(std::uint64_t frame, float realSeconds, const Screen& screen,
                          std::span<const RawInputEvent> events) {
    if (!file_) return;
    chunk_.clear();
    beginEvent(frame);
    chunk_ += ", \"frameTime\": ";
    appendNumber(chunk_, realSeconds);
    if (screen.width != width_ || screen.height != height_) {
        width_ = screen.width;
        height_ = screen.height;
        chunk_ += ", \"screen\": [";
        // Clamped before the cast, which would turn a negative side into a huge number.
        appendInt(chunk_, static_cast<std::uint64_t>(std::max(width_, 0)));
        chunk_ += ", ";
        appendInt(chunk_, static_cast<std::uint64_t>(std::max(height_, 0)));
        chunk_ += "]";
    }
    chunk_ += "}";
    for (const RawInputEvent& e : events)
        appendEvent(frame, e);
    if (!commit()) {
        log::error("the recording " + path_ + " could not be written further; it ends before frame " +
                   std::to_string(frame));
        failed_ = true;
        close();
    }
}

// The frame's text goes where the closing text was, the closing text after it, and both reach the
// system before the frame goes on: what is on disk is always a whole document.
bool InputRecorder::commit() {
    // With closerAt_ at 40, a chunk of 100 bytes covers the four closing bytes there, the new ones
    // land at 140, and closerAt_ becomes 140. It advances only after everything has been written
    // and flushed.
    if (std::fseek(file_, closerAt_, SEEK_SET) != 0) return false;
    if (std::fwrite(chunk_.data(), 1, chunk_.size(), file_) != chunk_.size()) return false;
    if (std::fwrite(kCloser.data(), 1, kCloser.size(), file_) != kCloser.size()) return false;
    if (std::fflush(file_) != 0) return false;
    closerAt_ += static_cast<long>(chunk_.size());
    return true;
}

} // namespace platform
