// Keys by their place on the keyboard, not by the letter printed on them: a
// player on another layout keeps the same hand position. The engine gives keys
// no meaning; the game binds them (and the app loop's own commands, App::BindKey).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace keyrain::platform {

// Named after the key at that place on a US keyboard. The numbers are stored (a player's lane
// keys): add new keys after the last (and count from it in kKeyCount), never in between.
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

// A key's name as players and scripts write it: "A", "7", "F5", "Space", "Enter", "Left", ...;
// empty for Key::Other.
std::string_view KeyName(Key key);
// The key a name gives (any letter case); Key::Other for a name it does not know.
Key KeyFromName(std::string_view name);

// A gamepad's buttons by their place on the pad: the face buttons as the bottom, right, left
// and top of the diamond, whatever letters a maker prints on them.
enum class PadButton : std::uint8_t {
    A,  // bottom
    B,  // right
    X,  // left
    Y,  // top
    Up,
    Down,
    Left,
    Right,
    Start,
    Back,
    LeftShoulder,
    RightShoulder,
};
inline constexpr std::size_t kPadButtonCount =
    static_cast<std::size_t>(PadButton::RightShoulder) + 1;

struct PadEvent {
    PadButton button = PadButton::A;
    bool down = true;
    double time = 0;  // when the device saw it (SteadySeconds); 0 when not known
};

// "A", "B", "X", "Y", "Up", "Down", "Left", "Right", "Start", "Back", "LB", "RB".
std::string_view PadButtonName(PadButton button);
// False for a name it does not know (any letter case).
bool PadButtonFromName(std::string_view name, PadButton& button);

}  // namespace keyrain::platform
