/*
 * Small value types for points, rectangles and transforms, with the arithmetic the drawing code
 * builds on. Coordinates have y pointing down, so positive angles turn clockwise on screen.
 * Rectangles store a corner and a size, and a width or height of zero or less counts as empty.
 */
#pragma once

#include <algorithm>
#include <cmath>

namespace keyrain::art {

inline constexpr float kPi = 3.14159265358979f;

struct Vec2 {
    float x = 0;
    float y = 0;

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2& operator+=(Vec2 o) { return *this = *this + o; }
};

constexpr float Dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}
// Positive when b lies clockwise of a on screen: (1, 0) and (0, 1) give 1.
constexpr float Cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}
inline float Length(Vec2 v) {
    return std::sqrt(Dot(v, v));
}
// A quarter turn takes (1, 0) to about (0, 1), which is from right to down.
inline Vec2 Rotated(Vec2 v, float radians) {
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
// Point on a circle; angle 0 points right, angles grow clockwise on screen (y down).
inline Vec2 Polar(Vec2 centre, float radius, float radians) {
    return centre + Vec2{std::cos(radians), std::sin(radians)} * radius;
}

// Axis-aligned rectangle in canvas units, y pointing down.
struct Rect {
    float x = 0;
    float y = 0;
    float w = 0;
    float h = 0;

    constexpr float Right() const { return x + w; }
    constexpr float Bottom() const { return y + h; }
    constexpr Vec2 Centre() const { return {x + w / 2, y + h / 2}; }
    constexpr bool Empty() const { return w <= 0 || h <= 0; }
    // A negative d grows the rectangle. Too large a d leaves a negative size, which Empty()
    // reports: 10x6 inset by 4 becomes 2x-2.
    constexpr Rect Inset(float d) const { return {x + d, y + d, w - 2 * d, h - 2 * d}; }
    constexpr Rect Inset(float dx, float dy) const {
        return {x + dx, y + dy, w - 2 * dx, h - 2 * dy};
    }
    constexpr Rect Moved(Vec2 d) const { return {x + d.x, y + d.y, w, h}; }
};

// An empty operand is ignored wherever it lies, so a default Rect can start a running union
// without pulling in the origin.
inline Rect Union(const Rect& a, const Rect& b) {
    if (a.Empty()) return b;
    if (b.Empty()) return a;
    const float l = std::min(a.x, b.x);
    const float t = std::min(a.y, b.y);
    return {l, t, std::max(a.Right(), b.Right()) - l, std::max(a.Bottom(), b.Bottom()) - t};
}

inline Rect Intersection(const Rect& a, const Rect& b) {
    const float l = std::max(a.x, b.x);
    const float t = std::max(a.y, b.y);
    const float r = std::min(a.Right(), b.Right());
    const float bottom = std::min(a.Bottom(), b.Bottom());
    // Rectangles that only touch share no area and give the default empty Rect, not a sliver at
    // the contact.
    if (r <= l || bottom <= t) return {};
    return {l, t, r - l, bottom - t};
}

// Pixel rectangle, origin top-left.
struct IRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;

    // One past the last pixel: x 2 and w 3 cover pixels 2 to 4, and Right() is 5.
    constexpr int Right() const { return x + w; }
    constexpr int Bottom() const { return y + h; }
    constexpr bool Empty() const { return w <= 0 || h <= 0; }
    constexpr bool operator==(const IRect&) const = default;
};

// Similarity transform: uniform scale, rotation, then translation.
struct Affine {
    float scale = 1;
    float radians = 0;
    Vec2 offset;

    Vec2 Apply(Vec2 p) const { return offset + Rotated(p * scale, radians); }
    // Undoes Apply's steps in reverse order, so scale must not be zero. With scale 2, no rotation
    // and offset (10, 0), Apply takes (3, 4) to (16, 8); here (16, 8) becomes (6, 8) and then (3,
    // 4).
    Vec2 Invert(Vec2 p) const { return Rotated(p - offset, -radians) / scale; }
};

}  // namespace keyrain::art
