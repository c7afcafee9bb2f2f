/*
 * Builds pictograms as shapes, each a distance function with a bounding rectangle, from a centre c
 * and a scale s. Offsets are fractions of s with y growing downwards, so the same numbers serve
 * any size. The small helpers turn such fractions into points, boxes, arcs and half planes; the
 * public functions join these with Union and cut holes with Subtract, so that what lies behind
 * shows through the gaps. Nothing is drawn or kept between calls, and the functions can be called
 * in any order. Parts that should look joined overlap on purpose, so changing one number often
 * means checking its neighbour.
 */
#include "pictures/glyphs.h"

#include <cmath>
#include <vector>

namespace keyrain::art::glyph {
namespace {

// Axis-aligned helpers in units of s around c.
Rect Box(Vec2 c, float s, float x, float y, float w, float h) {
    // x and y place the top left corner relative to c, not the middle of the box.
    return {c.x + x * s, c.y + y * s, w * s, h * s};
}
Vec2 At(Vec2 c, float s, float x, float y) {
    return {c.x + x * s, c.y + y * s};
}

// Keeps the order of the list, which is the order in which the outline or line is drawn.
std::vector<Vec2> Points(Vec2 c, float s, std::initializer_list<Vec2> unit) {
    std::vector<Vec2> out;
    for (Vec2 p : unit)
        out.push_back(At(c, s, p.x, p.y));
    return out;
}

// Everything on one side of a line through p, the side the normal points away from.
Shape HalfPlane(Vec2 p, Vec2 normal, float extent) {
    const float len = Length(normal);
    // With a normal of length 1 the dot product below is a true distance, negative on the kept
    // side. The normal must not be zero.
    const Vec2 n = normal / len;
    // The plane has no end, but a shape needs bounds: a square reaching extent to each side of p.
    // Extent must reach past whatever the half plane is intersected with.
    return Shape([=](Vec2 q) { return Dot(q - p, n); },
                 {p.x - extent, p.y - extent, 2 * extent, 2 * extent});
}

// An arc of a ring between two angles (radians, clockwise from the right).
Shape Arc(Vec2 c, float radius, float width, float from, float to) {
    const float mid = (from + to) / 2;
    const float half = (to - from) / 2;
    const Shape ring = Ring(c, radius, width);
    return Shape(
        [=](Vec2 p) {
            // Turns the arc's middle onto the positive x axis, so a single test on the absolute
            // angle covers both ends and angles beyond pi need no wrapping. For an arc from pi to
            // 2 pi, mid is 1.5 pi and half is pi / 2, which is the upper half of the ring as y
            // grows downwards.
            const Vec2 q = Rotated(p - c, -mid);
            const float angle = std::atan2(q.y, q.x);
            if (std::fabs(angle) <= half) return ring.Distance(p);
            // Past the ends: distance to the nearer cap point.
            const Vec2 a = Polar(c, radius, from);
            const Vec2 b = Polar(c, radius, to);
            // Distance to an end point less half the width gives the arc round ends.
            return std::min(Length(p - a), Length(p - b)) - width / 2;
        },
        ring.Bounds());
}

Shape NoteHead(Vec2 centre, float s) {
    // The ellipse is made around the origin so that the tilt turns it about its own middle before
    // it is moved to centre.
    return Transformed(Ellipse({0, 0}, {0.34f * s, 0.24f * s}), {1, -0.35f, centre});
}

// The outline starts at the tip, 0.9 s above c, and runs round through the bottom, 0.9 s below it.
// The sin(t / 2) factor pinches the upper part, more so with a higher sharpness: at t = pi / 2 the
// half width is 0.44 s for sharpness 1 and 0.37 s for 1.5. That factor is not negative over the
// loop's range, so a fractional sharpness is valid in pow.
Shape Teardrop(Vec2 c, float s, float sharpness) {
    std::vector<Vec2> pts;
    constexpr int kSteps = 64;
    for (int i = 0; i < kSteps; ++i) {
        const float t = 2 * kPi * static_cast<float>(i) / kSteps;
        const float x = 0.62f * s * std::sin(t) * std::pow(std::sin(t / 2), sharpness);
        pts.push_back({c.x + x, c.y - s * std::cos(t) * 0.9f});
    }
    return Polygon(std::move(pts));
}

}  // namespace

Shape Note(Vec2 c, float s) {
    const Vec2 head = At(c, s, -0.22f, 0.55f);
    // The stem's middle is 0.27 s right of the head's, inside the head's half width of about 0.33
    // s, and the stem runs down to the head's middle, so no gap shows where they meet.
    const float stemX = head.x + 0.27f * s;
    const float top = c.y - 0.8f * s;
    return Union({NoteHead(head, s),
                  RoundRect({stemX - 0.07f * s, top, 0.14f * s, head.y - top}, 0.04f * s),
                  Polygon({{stemX - 0.05f * s, top},
                           {stemX + 0.12f * s, top},
                           {stemX + 0.55f * s, top + 0.38f * s},
                           {stemX + 0.46f * s, top + 0.78f * s},
                           {stemX + 0.38f * s, top + 0.48f * s},
                           {stemX - 0.05f * s, top + 0.36f * s}})});
}

Shape BeamedNotes(Vec2 c, float s) {
    const Vec2 left = At(c, s, -0.5f, 0.58f);
    // The right head and the right stem's top are both 0.14 s higher than the left ones, which
    // keeps the two stems equally long at 1.2 s. Move them together.
    const Vec2 right = At(c, s, 0.42f, 0.44f);
    const float lx = left.x + 0.27f * s;
    const float rx = right.x + 0.27f * s;
    const float ltop = c.y - 0.62f * s;
    const float rtop = c.y - 0.76f * s;
    return Union({NoteHead(left, s), NoteHead(right, s),
                  RoundRect({lx - 0.07f * s, ltop, 0.14f * s, left.y - ltop}, 0.04f * s),
                  RoundRect({rx - 0.07f * s, rtop, 0.14f * s, right.y - rtop}, 0.04f * s),
                  Polygon({{lx - 0.07f * s, ltop},
                           {rx + 0.07f * s, rtop},
                           {rx + 0.07f * s, rtop + 0.26f * s},
                           {lx - 0.07f * s, ltop + 0.26f * s}})});
}

Shape Heart(Vec2 c, float s) {
    std::vector<Vec2> pts;
    constexpr int kSteps = 96;
    // The curve's x runs from -16 to 16, so this makes the heart 1.8 s wide.
    const float k = 0.9f * s / 16;
    for (int i = 0; i < kSteps; ++i) {
        const float t = 2 * kPi * static_cast<float>(i) / kSteps;
        const float x = 16 * std::pow(std::sin(t), 3.f);
        const float y =
            13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
        // The minus turns the curve's upward y into the canvas's downward one, and 2.5 centres it
        // in height: the lower tip, y = -17 at t = pi, ends 14.5 * k = 0.82 s below c.
        pts.push_back({c.x + x * k, c.y - (y + 2.5f) * k});
    }
    return Polygon(std::move(pts));
}

Shape Sparkle(Vec2 c, float s) {
    return Star(c, s, 0.2f * s, 4);
}

Shape Moon(Vec2 c, float s) {
    // The centres are 0.45 s apart and 0.45 + 0.62 is more than 0.78, so the cut breaks through
    // the rim at the upper right and leaves a crescent, not a ring.
    return Subtract(Circle(At(c, s, -0.05f, 0), 0.78f * s),
                    Circle(At(c, s, 0.32f, -0.26f), 0.62f * s));
}

Shape Flower(Vec2 c, float s) {
    Shape all = Nothing();
    for (int i = 0; i < 5; ++i) {
        // Starting at -pi / 2 points the first petal straight up.
        const float a = -kPi / 2 + static_cast<float>(i) * 2 * kPi / 5;
        all = Union({all, Circle(Polar(c, 0.44f * s, a), 0.34f * s)});
    }
    // The hole has radius 0.24 s and the dot 0.16 s, which leaves a clear ring 0.08 s wide between
    // petals and dot.
    return Union({Subtract(all, Circle(c, 0.24f * s)), Circle(c, 0.16f * s)});
}

Shape Wave(Vec2 c, float s) {
    auto line = [&](float dy) {
        std::vector<Vec2> pts;
        for (int i = 0; i <= 24; ++i) {
            const float t = static_cast<float>(i) / 24;
            // One and a quarter waves over a width of 1.6 s, sampled at 25 points.
            pts.push_back(At(c, s, -0.8f + 1.6f * t, dy + 0.16f * std::sin(t * 2 * kPi * 1.25f)));
        }
        return Polyline(pts, 0.16f * s);
    };
    return Union({line(-0.36f), line(0.0f), line(0.36f)});
}

Shape Crown(Vec2 c, float s) {
    const Shape body = Grow(Polygon(Points(c, s,
                                           {{-0.7f, 0.45f},
                                            {0.7f, 0.45f},
                                            {0.78f, -0.35f},
                                            {0.38f, 0.02f},
                                            {0, -0.55f},
                                            {-0.38f, 0.02f},
                                            {-0.78f, -0.35f}})),
                            0.05f * s);
    // The groove is longer than the body is wide at that height, so it cuts right across and parts
    // a band from the points above.
    return Union({Subtract(body, Capsule(At(c, s, -0.8f, 0.26f), At(c, s, 0.8f, 0.26f), 0.07f * s)),
                  Circle(At(c, s, -0.8f, -0.42f), 0.11f * s),
                  Circle(At(c, s, 0, -0.64f), 0.11f * s),
                  Circle(At(c, s, 0.8f, -0.42f), 0.11f * s)});
}

Shape Sun(Vec2 c, float s) {
    Shape sun = Circle(c, 0.4f * s);
    for (int i = 0; i < 8; ++i) {
        const float a = static_cast<float>(i) * kPi / 4;
        // Rays start at 0.58 s, well outside the disc's 0.4 s, so a gap stays between them.
        sun = Union({sun, Capsule(Polar(c, 0.58f * s, a), Polar(c, 0.84f * s, a), 0.13f * s)});
    }
    return sun;
}

Shape Drop(Vec2 c, float s) {
    return Teardrop(At(c, s, 0, 0.05f), 0.98f * s, 1.f);
}

Shape Bolt(Vec2 c, float s) {
    return Grow(Polygon(Points(c, s,
                               {{0.18f, -0.85f},
                                {-0.46f, 0.1f},
                                {-0.06f, 0.1f},
                                {-0.2f, 0.85f},
                                {0.46f, -0.16f},
                                {0.05f, -0.16f}})),
                0.03f * s);
}

Shape Gem(Vec2 c, float s) {
    const Shape gem = Grow(
        Polygon(Points(
            c, s, {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.82f, -0.12f}, {0, 0.78f}, {-0.82f, -0.12f}})),
        0.03f * s);
    const float w = 0.06f * s;
    // The level cut runs past both sides of the stone; the slanted two start on it and meet at the
    // lower tip, which gives three facets below.
    return Subtract(gem, Union({Capsule(At(c, s, -0.9f, -0.12f), At(c, s, 0.9f, -0.12f), w),
                                Capsule(At(c, s, -0.22f, -0.12f), At(c, s, 0, 0.78f), w),
                                Capsule(At(c, s, 0.22f, -0.12f), At(c, s, 0, 0.78f), w)}));
}

Shape PianoKeys(Vec2 c, float s) {
    // Three white keys; the two black keys are cut out so the background shows through.
    Shape white = Nothing();
    Shape black = Nothing();
    for (int i = 0; i < 3; ++i) {
        // Keys are 0.52 wide in steps of 0.58, so gaps are 0.06 and the row runs evenly from -0.84
        // to 0.84.
        const float x = -0.84f + 0.58f * static_cast<float>(i);
        // Starting from an empty shape lets the loop add the first key like the others.
        white = Union({white, RoundRect(Box(c, s, x, -0.62f, 0.52f, 1.24f), 0.07f * s)});
        // The black key's middle is at x - 0.03, the centre of the gap to the key on the left,
        // hence none for the first key. Its top lies above the white keys, so the cut is open
        // there.
        if (i > 0)
            black = Union({black, RoundRect(Box(c, s, x - 0.2f, -0.7f, 0.34f, 0.82f), 0.05f * s)});
    }
    return Subtract(white, black);
}

Shape Leaf(Vec2 c, float s) {
    // Points up and to the right, as y grows downwards; across is at right angles to it.
    const Vec2 along = Vec2{1, -1} / std::sqrt(2.f);
    const Vec2 across = Vec2{1, 1} / std::sqrt(2.f);
    // Two circles of 0.9 s moved 0.5 s apart from c in opposite directions overlap in a lens 0.4 s
    // to each side and about 0.75 s to each end.
    const Shape lens = Intersect(Circle(c + across * (0.5f * s), 0.9f * s),
                                 Circle(c - across * (0.5f * s), 0.9f * s));
    // The vein is cut out from 0.5 s below the middle, while the stalk begins at 0.6 s, still
    // inside the lens, so the stalk stays attached.
    return Union(
        {Subtract(lens, Capsule(c - along * (0.5f * s), c + along * (0.45f * s), 0.07f * s)),
         Capsule(c - along * (0.6f * s), c - along * (0.92f * s), 0.11f * s)});
}

Shape Snowflake(Vec2 c, float s) {
    Shape flake = Circle(c, 0.12f * s);
    for (int i = 0; i < 6; ++i) {
        const float a = -kPi / 2 + static_cast<float>(i) * kPi / 3;
        const Vec2 tip = Polar(c, 0.85f * s, a);
        const Vec2 fork = Polar(c, 0.5f * s, a);
        // A side branch is 0.85 * 0.32 = 0.27 s long and leans 0.8 radians, about 46 degrees, from
        // its arm.
        flake = Union({flake, Capsule(c, tip, 0.12f * s),
                       Capsule(fork, fork + Rotated(tip - c, 0.8f) * 0.32f, 0.1f * s),
                       Capsule(fork, fork + Rotated(tip - c, -0.8f) * 0.32f, 0.1f * s)});
    }
    return flake;
}

Shape Cloud(Vec2 c, float s) {
    // The circles end no lower than 0.4 s and the box at 0.44 s, so the underside stays flat.
    return Union({Circle(At(c, s, -0.42f, 0.08f), 0.32f * s),
                  Circle(At(c, s, 0.02f, -0.14f), 0.44f * s),
                  Circle(At(c, s, 0.45f, 0.1f), 0.3f * s),
                  RoundRect(Box(c, s, -0.78f, 0.02f, 1.56f, 0.42f), 0.21f * s)});
}

Shape Planet(Vec2 c, float s) {
    const Shape ring =
        Transformed(Outline(Ellipse({0, 0}, {0.9f * s, 0.27f * s}), 0.1f * s), {1, -0.35f, c});
    // Cutting the ring with a circle 0.1 s larger than the disc leaves a gap where it passes
    // behind. The half plane then puts the near half back, so that half runs unbroken into the
    // disc. Both use the same tilt of -0.35 and must change together.
    return Union({Circle(c, 0.44f * s), Subtract(ring, Circle(c, 0.54f * s)),
                  Intersect(ring, HalfPlane(c + Rotated({0, 0.05f * s}, -0.35f),
                                            Rotated({0, -1}, -0.35f), 2 * s))});
}

Shape Headphones(Vec2 c, float s) {
    // The band ends at x = 0.66 s on either side, inside the ear cups, which hide its ends.
    return Union({Arc(At(c, s, 0, 0.12f), 0.66f * s, 0.14f * s, kPi, 2 * kPi),
                  RoundRect(Box(c, s, -0.86f, 0.02f, 0.34f, 0.66f), 0.13f * s),
                  RoundRect(Box(c, s, 0.52f, 0.02f, 0.34f, 0.66f), 0.13f * s)});
}

Shape Flame(Vec2 c, float s) {
    // A round base rising into a tip that leans right, hollowed by an inner flame.
    const Shape outer =
        Union({Circle(At(c, s, 0, 0.34f), 0.48f * s), Polygon(Points(c, s,
                                                                     {{-0.47f, 0.3f},
                                                                      {-0.4f, -0.12f},
                                                                      {-0.1f, -0.5f},
                                                                      {0.08f, -0.92f},
                                                                      {0.34f, -0.5f},
                                                                      {0.48f, -0.08f},
                                                                      {0.48f, 0.3f}}))});
    // The inner flame spans about 0.11 s to 0.73 s below c, inside the outer one's lower edge at
    // 0.84 s, so the hollow stays closed.
    return Subtract(Grow(outer, 0.02f * s), Teardrop(At(c, s, 0.02f, 0.42f), 0.34f * s, 1.5f));
}

Shape Bell(Vec2 c, float s) {
    // The dome's radius equals the half width of the flared part's top, and both lie at -0.22 s,
    // so the sides join without a step.
    return Union({Circle(At(c, s, 0, -0.22f), 0.44f * s),
                  Polygon(Points(
                      c, s, {{-0.44f, -0.22f}, {0.44f, -0.22f}, {0.72f, 0.46f}, {-0.72f, 0.46f}})),
                  Capsule(At(c, s, -0.74f, 0.48f), At(c, s, 0.74f, 0.48f), 0.14f * s),
                  Circle(At(c, s, 0, 0.68f), 0.14f * s), Circle(At(c, s, 0, -0.72f), 0.1f * s)});
}

Shape Gear(Vec2 c, float s) {
    Shape gear = Circle(c, 0.58f * s);
    for (int i = 0; i < 8; ++i) {
        // A tooth is made pointing up from the origin, so turning it also carries it round the
        // wheel. It reaches in to 0.46 s, below the disc's 0.58 s, and so stays joined.
        const Shape tooth = RoundRect({-0.14f * s, -0.86f * s, 0.28f * s, 0.4f * s}, 0.06f * s);
        gear = Union({gear, Transformed(tooth, {1, static_cast<float>(i) * kPi / 4, c})});
    }
    return Subtract(gear, Circle(c, 0.24f * s));
}

Shape Bag(Vec2 c, float s) {
    const Shape body = Grow(
        Polygon(Points(c, s, {{-0.62f, -0.3f}, {0.62f, -0.3f}, {0.72f, 0.78f}, {-0.72f, 0.78f}})),
        0.07f * s);
    // The handle's feet sit at the height of the body's top edge, where the growth of 0.07 s
    // covers them.
    return Union({body, Arc(At(c, s, 0, -0.3f), 0.34f * s, 0.12f * s, kPi, 2 * kPi)});
}

Shape Cross(Vec2 c, float s) {
    return Union({Capsule(At(c, s, -0.6f, -0.6f), At(c, s, 0.6f, 0.6f), 0.24f * s),
                  Capsule(At(c, s, 0.6f, -0.6f), At(c, s, -0.6f, 0.6f), 0.24f * s)});
}

Shape House(Vec2 c, float s) {
    const Shape roof =
        Grow(Polygon(Points(c, s, {{0, -0.82f}, {0.86f, -0.02f}, {-0.86f, -0.02f}})), 0.06f * s);
    const Shape body = RoundRect(Box(c, s, -0.6f, -0.2f, 1.2f, 0.98f), 0.1f * s);
    // The doorway ends at 0.86 s, below the wall's 0.78 s, so it is open at the floor.
    return Subtract(Union({roof, body}),
                    RoundRect(Box(c, s, -0.18f, 0.26f, 0.36f, 0.6f), 0.08f * s));
}

Shape Replay(Vec2 c, float s) {
    // Clockwise arc from the upper right round to just left of the top, where the
    // arrowhead points on along the circle into the gap.
    const float r = 0.58f * s;
    const float from = -0.7f;
    const float to = 1.5f * kPi - 0.45f;
    const Vec2 end = Polar(c, r, to);
    const Vec2 radial{std::cos(to), std::sin(to)};
    // The radial direction turned by a quarter, which is the way the angle grows: the head points
    // onward from the arc's end.
    const Vec2 tangent{-radial.y, radial.x};
    return Union({Arc(c, r, 0.2f * s, from, to),
                  Grow(Polygon({end + radial * (0.3f * s), end + tangent * (0.4f * s),
                                end - radial * (0.3f * s)}),
                       0.04f * s)});
}

Shape Video(Vec2 c, float s) {
    const Shape screen = RoundRect(Box(c, s, -0.86f, -0.62f, 1.72f, 1.24f), 0.24f * s);
    // The corners' x values add up to nearly zero, which puts the triangle's centre of mass, not
    // its box, in the middle of the screen.
    const Shape play =
        Grow(Polygon(Points(c, s, {{-0.2f, -0.34f}, {0.38f, 0}, {-0.2f, 0.34f}})), 0.04f * s);
    return Subtract(screen, play);
}

Shape Lock(Vec2 c, float s) {
    // The legs have the arc's radius and width, so they continue it, and they end 0.08 s inside
    // the body.
    const Shape shackle = Union({Arc(At(c, s, 0, -0.3f), 0.36f * s, 0.15f * s, kPi, 2 * kPi),
                                 Capsule(At(c, s, -0.36f, -0.3f), At(c, s, -0.36f, 0), 0.15f * s),
                                 Capsule(At(c, s, 0.36f, -0.3f), At(c, s, 0.36f, 0), 0.15f * s)});
    const Shape body = RoundRect(Box(c, s, -0.66f, -0.08f, 1.32f, 0.96f), 0.16f * s);
    const Shape hole = Union({Circle(At(c, s, 0, 0.3f), 0.13f * s),
                              Capsule(At(c, s, 0, 0.3f), At(c, s, 0, 0.58f), 0.1f * s)});
    return Union({shackle, Subtract(body, hole)});
}

Shape Speaker(Vec2 c, float s) {
    const Shape cone = Grow(Polygon(Points(c, s,
                                           {{-0.78f, -0.24f},
                                            {-0.42f, -0.24f},
                                            {0.02f, -0.64f},
                                            {0.02f, 0.64f},
                                            {-0.42f, 0.24f},
                                            {-0.78f, 0.24f}})),
                            0.05f * s);
    // Both arcs are centred on the cone's right edge and open to the right, as angle zero points
    // there.
    return Union({cone, Arc(At(c, s, 0.02f, 0), 0.38f * s, 0.12f * s, -0.8f, 0.8f),
                  Arc(At(c, s, 0.02f, 0), 0.7f * s, 0.12f * s, -0.85f, 0.85f)});
}

Shape Vibrate(Vec2 c, float s) {
    const Shape phone = Subtract(RoundRect(Box(c, s, -0.36f, -0.72f, 0.72f, 1.44f), 0.14f * s),
                                 RoundRect(Box(c, s, -0.24f, -0.54f, 0.48f, 1.0f), 0.04f * s));
    // dir mirrors the zigzag: -1 bulges to the left, 1 to the right, away from the phone in both
    // uses.
    auto zig = [&](float x, float dir) {
        return Polyline(Points(c, s,
                               {{x, -0.42f},
                                {x + 0.14f * dir, -0.22f},
                                {x, -0.02f},
                                {x + 0.14f * dir, 0.18f},
                                {x, 0.38f}}),
                        0.1f * s);
    };
    return Union({phone, zig(-0.56f, -1), zig(0.56f, 1)});
}

Shape Shield(Vec2 c, float s) {
    // The outline goes down the right side, through the lower point and up the left. Polygon needs
    // that order, or the edges would cross.
    std::vector<Vec2> pts = Points(c, s, {{0, -0.86f}, {0.72f, -0.6f}, {0.7f, -0.05f}});
    constexpr int kSteps = 12;
    // Starts at 1 and stops before kSteps because t = 0 is the corner already in the list and t =
    // 1 the lower point, which is added once below.
    for (int i = 1; i < kSteps; ++i) {  // the curved lower edges meet at the point
        const float t = static_cast<float>(i) / kSteps;
        pts.push_back(
            At(c, s, 0.7f * (1 - t) * (1 - t * 0.4f), -0.05f + 0.91f * std::sin(t * kPi / 2)));
    }
    pts.push_back(At(c, s, 0, 0.86f));
    // The same curve mirrored and walked backwards, from the point up to the left corner.
    for (int i = kSteps - 1; i >= 1; --i) {
        const float t = static_cast<float>(i) / kSteps;
        pts.push_back(
            At(c, s, -0.7f * (1 - t) * (1 - t * 0.4f), -0.05f + 0.91f * std::sin(t * kPi / 2)));
    }
    pts.push_back(At(c, s, -0.7f, -0.05f));
    pts.push_back(At(c, s, -0.72f, -0.6f));
    const Shape check =
        Polyline(Points(c, s, {{-0.32f, 0.0f}, {-0.06f, 0.26f}, {0.36f, -0.22f}}), 0.16f * s);
    return Subtract(Grow(Polygon(std::move(pts)), 0.04f * s), check);
}

}  // namespace keyrain::art::glyph
