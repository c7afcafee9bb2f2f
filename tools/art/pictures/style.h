#pragma once

#include <array>
#include <string_view>

#include "artkit/color.h"

// "Night rain": deep indigo-to-violet skies, dark glossy keys lit by a thin rim in the
// stage colour, warm gold for rewards, cyan for interface accents, light from above.
namespace keyrain::art::palette {

inline constexpr Color kInk = Rgb(0x07061A);     // deepest shadow
inline constexpr Color kNight = Rgb(0x120E33);   // panel and key bodies
inline constexpr Color kIndigo = Rgb(0x231A5C);  // raised surfaces
inline constexpr Color kViolet = Rgb(0x3A2380);
inline constexpr Color kLilac = Rgb(0xB6A6FF);  // quiet rims and dim icons
inline constexpr Color kMist = Rgb(0xEAE5FF);   // off-white of lit shapes
inline constexpr Color kCyan = Rgb(0x4DE8F4);   // interface accent
inline constexpr Color kTeal = Rgb(0x1DB9AE);
inline constexpr Color kGold = Rgb(0xFFC94D);
inline constexpr Color kGoldLight = Rgb(0xFFEDAA);
inline constexpr Color kGoldDeep = Rgb(0xDB841F);
inline constexpr Color kAmber = Rgb(0x8C4A12);  // shadow under gold
inline constexpr Color kPink = Rgb(0xFF79B8);
inline constexpr Color kGreen = Rgb(0x4BDD8E);
inline constexpr Color kRed = Rgb(0xFF5668);
inline constexpr Color kSlate = Rgb(0x8C88AA);

}  // namespace keyrain::art::palette

namespace keyrain::art {

inline constexpr int kThemeCount = 4;  // the night-rain themes, ids 0 to 3
inline constexpr int kClearTheme = 4;  // the high-contrast theme that follows them
inline constexpr int kStageCount = 4;

// Colours of one stage of a theme; stages brighten and shift as a run goes on.
struct StageLook {
    Color skyTop;
    Color skyBottom;
    Color accent;  // key rims, hold fill, glows
    Color keyTop;  // key body
    Color keyBottom;
};

std::string_view ThemeName(int theme);
StageLook Stage(int theme, int stage);

}  // namespace keyrain::art
