/*
 * Works out the colour of a paint at a point. Sample turns the point into a ramp position for a
 * gradient and Gradient::At blends the two stops around it; a plain colour ignores the point.
 * Results are premultiplied throughout, and the helpers at the end build common two-stop
 * gradients.
 */
#include "artkit/paint.h"

#include <algorithm>
#include <stdexcept>

namespace keyrain::art {
namespace {

Premul Lerp(Premul a, Premul b, float t) {
    return a * (1 - t) + b * t;
}

}  // namespace

Gradient::Gradient(std::initializer_list<Stop> stops) : Gradient(std::vector<Stop>(stops)) {}

Gradient::Gradient(std::vector<Stop> stops) : stops_(std::move(stops)) {
    if (stops_.empty()) throw std::invalid_argument("a gradient needs at least one stop");
    // At relies on ascending t. The stable sort keeps stops with equal t in the order given, so
    // two stops at 0.5 make a hard edge: the first colour holds at 0.5 and the second starts just
    // above.
    std::stable_sort(stops_.begin(), stops_.end(),
                     [](const Stop& a, const Stop& b) { return a.t < b.t; });
}

Premul Gradient::At(float t) const {
    if (t <= stops_.front().t) return Premultiply(stops_.front().color);
    for (std::size_t i = 1; i < stops_.size(); ++i) {
        const Stop& hi = stops_[i];
        if (t <= hi.t) {
            // The earlier tests failed, so t lies above lo.t. Stops at 0.2 and 0.6 with t 0.3 give
            // f = 0.25.
            const Stop& lo = stops_[i - 1];
            const float span = hi.t - lo.t;
            const float f = span > 0 ? (t - lo.t) / span : 1.f;
            return Lerp(Premultiply(lo.color), Premultiply(hi.color), f);
        }
    }
    return Premultiply(stops_.back().color);
}

Premul Sample(const Paint& paint, Vec2 p) {
    struct Visitor {
        Vec2 p;
        Premul operator()(const Color& c) const { return Premultiply(c); }
        Premul operator()(const LinearGradient& g) const {
            const Vec2 axis = g.to - g.from;
            const float len2 = Dot(axis, axis);
            // Projects p onto the axis: 0 at from, 1 at to. From (0, 0) to (0, 10), the point (3,
            // 4) gives 40 / 100 = 0.4. An axis of no length yields the ramp's start.
            return g.ramp.At(len2 > 0 ? Dot(p - g.from, axis) / len2 : 0.f);
        }
        Premul operator()(const RadialGradient& g) const {
            const Vec2 q = p - g.centre;
            // Dividing by the radii maps the ellipse to a unit circle, so both must be non-zero.
            return g.ramp.At(Length({q.x / g.radii.x, q.y / g.radii.y}));
        }
    };
    return std::visit(Visitor{p}, paint);
}

LinearGradient Vertical(const Rect& r, Color top, Color bottom) {
    return {{r.x, r.y}, {r.x, r.Bottom()}, {{0, top}, {1, bottom}}};
}

LinearGradient Horizontal(const Rect& r, Color left, Color right) {
    return {{r.x, r.y}, {r.Right(), r.y}, {{0, left}, {1, right}}};
}

RadialGradient Radial(Vec2 centre, float radius, Color inner, Color outer) {
    return {centre, {radius, radius}, {{0, inner}, {1, outer}}};
}

}  // namespace keyrain::art
