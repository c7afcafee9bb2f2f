// Keys by their place on the keyboard, not by the letter printed on them: a
// player on another layout keeps the same hand position. The engine gives keys
// no meaning; the game binds them (and the app loop's own commands, App::BindKey).
#pragma once

#include <cstddef>
#include <cstdint>

namespace keyrain::platform {

// Named after the key at that place on a US keyboard.
enum class Key : std::uint8_t {
    Other,  // a key this list does not name: still delivered, as some key
    // clang-format off
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    // clang-format on
    Left,
    Right,
    Up,
    Down,
    Space,
    Enter,
    Escape,
    Tab,
    Backspace,
    Insert,
    Delete,
    Home,
    End,
    PageUp,
    PageDown,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    Back,  // a phone's back key (or a keyboard's browser-back key)
};
inline constexpr std::size_t kKeyCount = static_cast<std::size_t>(Key::Back) + 1;

// A key going down or up.
struct KeyEvent {
    Key key = Key::Other;
    bool down = true;
    bool repeat = false;  // held down, repeated by the system
    double time = 0;      // when the device saw it (SteadySeconds); 0 when not known
};

}  // namespace keyrain::platform
