/*
 * Builds shapes as signed distance functions paired with bounding boxes. Basic shapes compute a
 * distance directly, and the combining functions wrap copies of other shapes, so sampling the
 * outermost one runs down through its parts. Bounds are worked out once, at construction, and must
 * cover the filled region, though they may be larger than it. Inputs are captured by value, so a
 * shape does not depend on the objects it was made from.
 */
#include "artkit/shape.h"

#include <cmath>
#include <limits>
#include <utility>

namespace keyrain::art {
namespace {

Rect Around(Vec2 centre, Vec2 radii) {
    return {centre.x - radii.x, centre.y - radii.y, 2 * radii.x, 2 * radii.y};
}

Rect Expanded(const Rect& r, float d) {
    return r.Inset(-d);
}

float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    const float len2 = Dot(ab, ab);
    // Clamping t keeps the nearest point on the segment. From (0, 0) to (10, 0), the point (13, 4)
    // gives t = 1.3, clamped to 1, and a distance of 5 from the end. A segment of no length is
    // treated as the point a.
    const float t = len2 > 0 ? std::clamp(Dot(p - a, ab) / len2, 0.f, 1.f) : 0.f;
    return Length(p - (a + ab * t));
}

Rect PointBounds(const std::vector<Vec2>& points) {
    Rect r;
    if (points.empty()) return r;
    // Starts from a real point, so the origin is not drawn into the box.
    float l = points[0].x, t = points[0].y, rt = l, b = t;
    for (const Vec2& p : points) {
        l = std::min(l, p.x), t = std::min(t, p.y);
        rt = std::max(rt, p.x), b = std::max(b, p.y);
    }
    return {l, t, rt - l, b - t};
}

}  // namespace

Shape Nothing() {
    // The largest float is outside everywhere and loses every min, and the empty box is skipped by
    // the rectangle union, so adding this shape changes nothing.
    return Shape([](Vec2) { return std::numeric_limits<float>::max(); }, Rect{});
}

Shape Circle(Vec2 centre, float radius) {
    return Shape([=](Vec2 p) { return Length(p - centre) - radius; },
                 Around(centre, {radius, radius}));
}

Shape Ellipse(Vec2 centre, Vec2 radii) {
    // First-order distance estimate: exact at the edge, which is all anti-aliasing needs.
    return Shape(
        [=](Vec2 p) {
            const Vec2 q = p - centre;
            const Vec2 n{q.x / radii.x, q.y / radii.y};
            const float k0 = Length(n);
            const float k1 = Length(Vec2{n.x / radii.x, n.y / radii.y});
            // At the centre both lengths are zero and the estimate would divide by zero; the
            // shorter radius is the true depth there.
            if (k1 <= 0) return -std::min(radii.x, radii.y);
            // With radii (4, 2), a point 8 to the right has k0 = 2 and k1 = 0.5, giving 2 * 1 /
            // 0.5 = 4.
            return k0 * (k0 - 1) / k1;
        },
        Around(centre, radii));
}

Shape RoundRect(Rect rect, float radius) {
    // A radius above half the shorter side would make the inner box negative. A 10x6 rectangle
    // caps it at 3, which gives round ends.
    const float r = std::clamp(radius, 0.f, std::min(rect.w, rect.h) / 2);
    const Vec2 c = rect.Centre();
    // The shape is this inner box grown by r. For 10x6 and radius 2, half is (3, 1).
    const Vec2 half{rect.w / 2 - r, rect.h / 2 - r};
    return Shape(
        [=](Vec2 p) {
            const Vec2 q{std::fabs(p.x - c.x) - half.x, std::fabs(p.y - c.y) - half.y};
            const Vec2 outside{std::max(q.x, 0.f), std::max(q.y, 0.f)};
            // The first term measures points outside the inner box, the second is the negative
            // depth within it. In that example a point 7 right of the centre has q = (4, -1), so 4
            // + 0 - 2 = 2.
            return Length(outside) + std::min(std::max(q.x, q.y), 0.f) - r;
        },
        rect);
}

Shape Capsule(Vec2 from, Vec2 to, float width) {
    const float r = width / 2;
    return Shape([=](Vec2 p) { return SegmentDistance(p, from, to) - r; },
                 Expanded(PointBounds({from, to}), r));
}

Shape Polygon(std::vector<Vec2> points) {
    const Rect bounds = PointBounds(points);
    return Shape(
        [pts = std::move(points)](Vec2 p) {
            if (pts.size() < 3) return std::numeric_limits<float>::max();
            float nearest = std::numeric_limits<float>::max();
            bool inside = false;
            // j trails i and starts at the last point, which closes the polygon.
            for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
                const Vec2 a = pts[i];
                const Vec2 b = pts[j];
                nearest = std::min(nearest, SegmentDistance(p, a, b));
                // Counts edges crossed by a ray to the right; each crossing flips inside. The
                // uneven comparison counts a shared vertex once and skips horizontal edges, so b.y
                // - a.y is not zero in the division.
                if ((a.y > p.y) != (b.y > p.y) &&
                    p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) {
                    inside = !inside;
                }
            }
            return inside ? -nearest : nearest;
        },
        bounds);
}

Shape Star(Vec2 centre, float outer, float inner, int points, float rotation) {
    std::vector<Vec2> pts;
    pts.reserve(static_cast<std::size_t>(points) * 2);
    for (int i = 0; i < points * 2; ++i) {
        // Outer and inner points alternate at half the tip spacing: 5 tips make 10 vertices, 36
        // degrees apart. Subtracting a quarter turn starts at the top because y points down.
        const float angle = rotation - kPi / 2 + static_cast<float>(i) * kPi / points;
        pts.push_back(Polar(centre, i % 2 == 0 ? outer : inner, angle));
    }
    return Polygon(std::move(pts));
}

Shape Ring(Vec2 centre, float radius, float width) {
    return Outline(Circle(centre, radius), width);
}

Shape Polyline(const std::vector<Vec2>& points, float width) {
    const float r = width / 2;
    return Shape(
        [=](Vec2 p) {
            float d = std::numeric_limits<float>::max();
            // Fewer than two points leave no segment, so the shape stays empty.
            for (std::size_t i = 1; i < points.size(); ++i) {
                d = std::min(d, SegmentDistance(p, points[i - 1], points[i]));
            }
            return d - r;
        },
        Expanded(PointBounds(points), r));
}

Shape Union(std::initializer_list<Shape> shapes) {
    std::vector<Shape> parts(shapes);
    Rect bounds;
    for (const Shape& s : parts)
        bounds = art::Union(bounds, s.Bounds());
    return Shape(
        [parts = std::move(parts)](Vec2 p) {
            // The nearest part decides, so a point is inside when any part contains it. With no
            // parts it is outside everywhere.
            float d = std::numeric_limits<float>::max();
            for (const Shape& s : parts)
                d = std::min(d, s.Distance(p));
            return d;
        },
        bounds);
}

Shape Intersect(const Shape& a, const Shape& b) {
    return Shape([=](Vec2 p) { return std::max(a.Distance(p), b.Distance(p)); },
                 Intersection(a.Bounds(), b.Bounds()));
}

Shape Subtract(const Shape& a, const Shape& b) {
    // Negating b's distance swaps its inside and outside. Cutting cannot extend a, so a's bounds
    // still cover the result.
    return Shape([=](Vec2 p) { return std::max(a.Distance(p), -b.Distance(p)); }, a.Bounds());
}

Shape Grow(const Shape& s, float amount) {
    return Shape([=](Vec2 p) { return s.Distance(p) - amount; },
                 Expanded(s.Bounds(), std::max(amount, 0.f)));
}

Shape Outline(const Shape& s, float width) {
    // The absolute value folds both sides of the edge together. With width 4, a point 1 inside
    // gives 1 - 2 = -1 and one 3 outside gives 1.
    return Shape([=](Vec2 p) { return std::fabs(s.Distance(p)) - width / 2; },
                 Expanded(s.Bounds(), width / 2));
}

Shape Hollow(const Shape& s, float width) {
    // Removes the core lying deeper than width. For width 2, depth 1 gives max(-1, -1) = -1 and
    // stays; depth 3 gives max(-3, 1) = 1 and is cut away.
    return Subtract(s, Grow(s, -width));
}

Shape Transformed(const Shape& s, const Affine& t) {
    const Rect b = s.Bounds();
    // A rotated box is no longer axis-aligned, so the new bounds enclose all four mapped corners.
    const Rect mapped = PointBounds({t.Apply({b.x, b.y}), t.Apply({b.Right(), b.y}),
                                     t.Apply({b.x, b.Bottom()}), t.Apply({b.Right(), b.Bottom()})});
    // The source field measures in its own units, so its distance is scaled back to canvas units.
    // At scale 2, a distance of 2 there is 4 here.
    return Shape([=](Vec2 p) { return s.Distance(t.Invert(p)) * t.scale; }, mapped);
}

}  // namespace keyrain::art
