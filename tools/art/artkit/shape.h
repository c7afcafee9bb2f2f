#pragma once

#include <functional>
#include <initializer_list>
#include <vector>

#include "artkit/geometry.h"

namespace keyrain::art {

// A filled region described by its signed distance (negative inside, in canvas units)
// and a bounding box. Distances give every edge its anti-aliasing for free and make
// outlines, rounding and glows simple offsets of the same field.
class Shape {
public:
    using Field = std::function<float(Vec2)>;

    Shape(Field field, Rect bounds) : field_(std::move(field)), bounds_(bounds) {}

    float Distance(Vec2 p) const { return field_(p); }
    const Rect& Bounds() const { return bounds_; }

private:
    Field field_;
    Rect bounds_;
};

// The empty region: a starting point for shapes built up in a loop.
Shape Nothing();
Shape Circle(Vec2 centre, float radius);
Shape Ellipse(Vec2 centre, Vec2 radii);
Shape RoundRect(Rect rect, float radius);
// A line of the given width with round caps.
Shape Capsule(Vec2 from, Vec2 to, float width);
// Any simple or self-intersecting polygon (even-odd rule).
Shape Polygon(std::vector<Vec2> points);
// A star with `points` tips; rotation 0 puts the first tip straight up.
Shape Star(Vec2 centre, float outer, float inner, int points, float rotation = 0);
// A circle's outline: a band of `width` centred on radius.
Shape Ring(Vec2 centre, float radius, float width);
// Points of a thick polyline joined with round joints.
Shape Polyline(const std::vector<Vec2>& points, float width);

Shape Union(std::initializer_list<Shape> shapes);
Shape Intersect(const Shape& a, const Shape& b);
Shape Subtract(const Shape& a, const Shape& b);
// Grows (positive) or shrinks the region; growing rounds convex corners.
Shape Grow(const Shape& s, float amount);
// A band of `width` centred on the edge of s.
Shape Outline(const Shape& s, float width);
// The wall of s, `width` thick, just inside its edge; parts thinner than twice the
// width stay solid, which is how outline icons keep their thin strokes.
Shape Hollow(const Shape& s, float width);
Shape Transformed(const Shape& s, const Affine& t);

}  // namespace keyrain::art
