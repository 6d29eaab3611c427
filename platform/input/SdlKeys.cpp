/*
 * Translates SDL's physical key positions to the engine's keys, by offset for letters, digits and
 * function keys and by a switch for the rest; a scancode with no counterpart gives an empty
 * optional.
 */
#include "platform/input/SdlKeys.hpp"

#include <SDL.h>

namespace platform {

std::optional<Key> keyFromSdlScancode(int scancode) {
    const auto sc = static_cast<SDL_Scancode>(scancode);
    // The offset carries over only while Key keeps its letters consecutive: SDL_SCANCODE_C is 2
    // past A, so it becomes Key::A + 2.
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
        return static_cast<Key>(static_cast<int>(Key::A) + (sc - SDL_SCANCODE_A));
    // SDL orders the top row 1..9 then 0.
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
        return static_cast<Key>(static_cast<int>(Key::Alpha1) + (sc - SDL_SCANCODE_1));
    // Handled apart because its offset from SDL_SCANCODE_1 is 9, which would land past Alpha9.
    if (sc == SDL_SCANCODE_0) return Key::Alpha0;
    // F13 and above are not adjacent to F12 in SDL and end up as nullopt.
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (sc - SDL_SCANCODE_F1));
    switch (sc) {
    case SDL_SCANCODE_SPACE:
        return Key::Space;
    case SDL_SCANCODE_RETURN:
        return Key::Return;
    case SDL_SCANCODE_ESCAPE:
        return Key::Escape;
    case SDL_SCANCODE_TAB:
        return Key::Tab;
    case SDL_SCANCODE_BACKSPACE:
        return Key::Backspace;
    case SDL_SCANCODE_LEFT:
        return Key::LeftArrow;
    case SDL_SCANCODE_RIGHT:
        return Key::RightArrow;
    case SDL_SCANCODE_UP:
        return Key::UpArrow;
    case SDL_SCANCODE_DOWN:
        return Key::DownArrow;
    case SDL_SCANCODE_LSHIFT:
        return Key::LeftShift;
    case SDL_SCANCODE_RSHIFT:
        return Key::RightShift;
    case SDL_SCANCODE_LCTRL:
        return Key::LeftControl;
    case SDL_SCANCODE_RCTRL:
        return Key::RightControl;
    default:
        return std::nullopt;
    }
}

} // namespace platform
