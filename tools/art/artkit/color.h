#pragma once

#include <algorithm>
#include <cstdint>

namespace keyrain::art {

// Straight-alpha colour; components are display (sRGB-encoded) values in 0..1.
struct Color {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 0;

    constexpr bool operator==(const Color&) const = default;
};

// Premultiplied colour: what the canvas stores and blends.
struct Premul {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 0;

    constexpr Premul operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Premul operator+(Premul o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
};

// 0xRRGGBB.
constexpr Color Rgb(std::uint32_t hex, float alpha = 1) {
    return {static_cast<float>((hex >> 16) & 0xFF) / 255.f,
            static_cast<float>((hex >> 8) & 0xFF) / 255.f, static_cast<float>(hex & 0xFF) / 255.f,
            alpha};
}

inline constexpr Color kWhite{1, 1, 1, 1};
inline constexpr Color kBlack{0, 0, 0, 1};
inline constexpr Color kClear{0, 0, 0, 0};

constexpr Color WithAlpha(Color c, float a) {
    return {c.r, c.g, c.b, a};
}

constexpr Premul Premultiply(Color c) {
    return {c.r * c.a, c.g * c.a, c.b * c.a, c.a};
}

constexpr Color Unpremultiply(Premul p) {
    if (p.a <= 0) return kClear;
    return {std::min(p.r / p.a, 1.f), std::min(p.g / p.a, 1.f), std::min(p.b / p.a, 1.f),
            std::min(p.a, 1.f)};
}

// Linear mix of straight colours (alpha included).
constexpr Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

// Towards white / black, alpha kept.
constexpr Color Lighter(Color c, float t) {
    return WithAlpha(Mix(c, kWhite, t), c.a);
}
constexpr Color Darker(Color c, float t) {
    return WithAlpha(Mix(c, kBlack, t), c.a);
}

// Hue in degrees, saturation and value in 0..1.
Color FromHsv(float hue, float saturation, float value, float alpha = 1);
// Rotates the hue, keeping saturation, value and alpha.
Color HueShifted(Color c, float degrees);

}  // namespace keyrain::art
