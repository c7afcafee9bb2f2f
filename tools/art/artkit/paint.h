#pragma once

#include <initializer_list>
#include <variant>
#include <vector>

#include "artkit/color.h"
#include "artkit/geometry.h"

namespace keyrain::art {

struct Stop {
    float t = 0;
    Color color;
};

// Colour ramp over 0..1, clamped at both ends; interpolated premultiplied so a fade to
// transparent never darkens.
class Gradient {
public:
    Gradient(std::initializer_list<Stop> stops);
    explicit Gradient(std::vector<Stop> stops);

    Premul At(float t) const;

private:
    std::vector<Stop> stops_;
};

struct LinearGradient {
    Vec2 from;
    Vec2 to;
    Gradient ramp;
};

// Elliptical: t = 1 on the ellipse with the given radii.
struct RadialGradient {
    Vec2 centre;
    Vec2 radii;
    Gradient ramp;
};

using Paint = std::variant<Color, LinearGradient, RadialGradient>;

Premul Sample(const Paint& paint, Vec2 p);

// Top-to-bottom ramp over a rectangle, the most common paint in the kit.
LinearGradient Vertical(const Rect& r, Color top, Color bottom);
LinearGradient Horizontal(const Rect& r, Color left, Color right);
RadialGradient Radial(Vec2 centre, float radius, Color inner, Color outer);

}  // namespace keyrain::art
