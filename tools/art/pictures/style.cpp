/*
 * Turns a theme id and a stage number into the five colours of a StageLook. A theme stores two sky
 * colours, four accents and a hue step, and Stage derives the rest by shifting, lightening and
 * mixing them. Both public calls go through Base, which throws std::out_of_range outside 0 to 3,
 * so kClearTheme is rejected here.
 */
#include "pictures/style.h"

#include <stdexcept>

namespace keyrain::art {
namespace {

struct ThemeBase {
    std::string_view name;
    Color skyTop;
    Color skyBottom;
    std::array<Color, kStageCount> accents;
    float hueStep;  // sky hue drift per stage, degrees
};

constexpr std::array<ThemeBase, kThemeCount> kThemes{{
    {"Midnight",
     Rgb(0x090A2B),
     Rgb(0x2C1A5E),
     {Rgb(0x5AAEFF), Rgb(0x9A7DFF), Rgb(0xDA7BFF), Rgb(0x4FF0EC)},
     -12},
    {"Aurora",
     Rgb(0x031A22),
     Rgb(0x0B3D40),
     {Rgb(0x3CE3C3), Rgb(0x62F08E), Rgb(0xB4F060), Rgb(0x62D8FF)},
     14},
    {"Ember",
     Rgb(0x1A0712),
     Rgb(0x4E1622),
     {Rgb(0xFF8048), Rgb(0xFF5E5E), Rgb(0xFFB84A), Rgb(0xFF5290)},
     8},
    {"Sakura",
     Rgb(0x1B0F2C),
     Rgb(0x4D2454),
     {Rgb(0xFF92CB), Rgb(0xD8A2FF), Rgb(0xFFB3D6), Rgb(0xA3BBFF)},
     -10},
}};

const ThemeBase& Base(int theme) {
    if (theme < 0 || theme >= kThemeCount) throw std::out_of_range("theme id");
    return kThemes[static_cast<std::size_t>(theme)];
}

}  // namespace

std::string_view ThemeName(int theme) {
    return Base(theme).name;
}

StageLook Stage(int theme, int stage) {
    if (stage < 0 || stage >= kStageCount) throw std::out_of_range("stage id");
    const ThemeBase& base = Base(theme);
    const float s = static_cast<float>(stage);
    const Color accent = base.accents[static_cast<std::size_t>(stage)];
    // The drift grows with the stage: Midnight steps by -12, so stage 0 has no shift and stage 3
    // has -36 degrees.
    const Color top = Lighter(HueShifted(base.skyTop, s * base.hueStep), 0.02f * s);
    const Color bottom =
        Mix(Lighter(HueShifted(base.skyBottom, s * base.hueStep), 0.04f * s), accent, 0.06f * s);
    // The values must follow the field order of StageLook. The key's top colour starts from the
    // finished sky top, so it drifts along with it.
    return {top, bottom, accent, Mix(Lighter(top, 0.05f), accent, 0.12f),
            Mix(palette::kInk, accent, 0.05f)};
}

}  // namespace keyrain::art
