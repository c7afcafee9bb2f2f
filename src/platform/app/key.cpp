/*
 * Turns keys and pad buttons into names and back by table position: an enum value, less a fixed
 * offset for keys, is the index of its name. Looking up a name walks the same tables without
 * regard to case, so both directions agree. The tables must therefore keep the order of the enums.
 */
#include "platform/app/key.h"

#include <array>
#include <cctype>

namespace keyrain::platform {

namespace {

// Letters, digits and function keys are spelled out; the rest by name, in the enum's order
// from Left on.
constexpr std::array<std::string_view, kKeyCount - static_cast<std::size_t>(Key::Left)> kNamed{
    "Left",         "Right",   "Up",        "Down",      "Space",      "Enter",
    "Escape",       "Tab",     "Backspace", "Insert",    "Delete",     "Home",
    "End",          "PageUp",  "PageDown",  "LeftShift", "RightShift", "LeftControl",
    "RightControl", "LeftAlt", "RightAlt",  "Back",
};

constexpr std::array<std::string_view, 36 + 12> kSpelled{
    "A", "B", "C", "D", "E",  "F",  "G",  "H",  "I",  "J",  "K",  "L",  "M",  "N",   "O",   "P",
    "Q", "R", "S", "T", "U",  "V",  "W",  "X",  "Y",  "Z",  "0",  "1",  "2",  "3",   "4",   "5",
    "6", "7", "8", "9", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
};
// Key::Other takes 0, so the 48 names above cover 1 to 48 and Left must be 49; a key added before
// Left without its name stops the build.
static_assert(static_cast<std::size_t>(Key::Left) == kSpelled.size() + 1);

constexpr std::array<std::string_view, kPadButtonCount> kPadNames{
    "A", "B", "X", "Y", "Up", "Down", "Left", "Right", "Start", "Back", "LB", "RB",
};

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

std::string_view KeyName(Key key) {
    const auto i = static_cast<std::size_t>(key);
    if (key == Key::Other) return {};
    // F5 is 41 and reads kSpelled[40]; Space is 53 and reads kNamed[4].
    if (key < Key::Left) return kSpelled[i - 1];
    return kNamed[i - static_cast<std::size_t>(Key::Left)];
}

Key KeyFromName(std::string_view name) {
    // Starts at 1 because Key::Other has no name; an empty string matches nothing and ends as
    // Other.
    for (std::size_t i = 1; i < kKeyCount; ++i)
        if (SameName(name, KeyName(static_cast<Key>(i)))) return static_cast<Key>(i);
    return Key::Other;
}

std::string_view PadButtonName(PadButton button) {
    return kPadNames[static_cast<std::size_t>(button)];
}

// Writes `button` only on a match, so the caller's value survives a false.
bool PadButtonFromName(std::string_view name, PadButton& button) {
    for (std::size_t i = 0; i < kPadNames.size(); ++i)
        if (SameName(name, kPadNames[i])) {
            button = static_cast<PadButton>(i);
            return true;
        }
    return false;
}

}  // namespace keyrain::platform
