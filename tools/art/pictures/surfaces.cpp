/*
 * Paints keys, skies, buttons, stars and emblems as stacks of translucent fills on the caller's
 * Canvas; only CoinPicture makes its own. Later fills lie over earlier ones, so the order of calls
 * within a function is part of the look: shadows and glows first, then bodies, then highlights.
 * Most sizes are fractions of the given rectangle or radius, and several thin lines have a minimum
 * width so they survive in miniatures. No state is kept between calls, and the sky takes its
 * randomness from the seed passed in.
 */
#include "pictures/surfaces.h"

#include <cmath>

#include "artkit/effects.h"
#include "artkit/random.h"

namespace keyrain::art {

using namespace palette;

void DrawKey(Canvas& canvas, const Rect& r, const KeyStyle& style) {
    const Shape body = RoundRect(r, style.radius);
    canvas.Fill(body, Vertical(r, style.top, style.bottom));
    // A floor light with zero alpha skips this pass. The glow's height follows the key's height
    // but is capped by its width, so long keys are lit only near the bottom: a 100 by 100 key gets
    // 55, a 100 by 400 key gets 110 instead of 220.
    if (style.floorLight.a > 0) {
        canvas.Fill(body,
                    RadialGradient{{r.Centre().x, r.Bottom()},
                                   {r.w * 0.95f, std::min(r.h * 0.55f, r.w * 1.1f)},
                                   {{0, style.floorLight}, {1, WithAlpha(style.floorLight, 0)}}});
    }
    // Sheen: the soft lower edge of a wide ellipse above the key curves across its top.
    const Rect inner = r.Inset(style.rimWidth);
    // The ellipse's centre lies 0.4 widths above the key and its vertical radius adds sheenDepth
    // to that, so its lowest point is exactly sheenDepth below the top edge. For a 100 by 200 key
    // the depth is 80, the centre is 40 above and the radius is 120.
    const float sheenDepth = std::min(r.h * 0.4f, r.w * 0.9f);
    const Shape sheen =
        Intersect(RoundRect(inner, style.radius - style.rimWidth),
                  Ellipse({r.Centre().x, r.y - r.w * 0.4f}, {r.w * 1.0f, r.w * 0.4f + sheenDepth}));
    canvas.Fill(sheen,
                Vertical(Rect{r.x, r.y, r.w, sheenDepth}, WithAlpha(kWhite, style.gloss),
                         WithAlpha(kWhite, style.gloss * 0.2f)),
                {.feather = std::max(style.radius * 0.4f, 1.f)});
    // Neon edge: the rim's light spills softly inward (and into the lane gap).
    const float half = style.rimWidth / 2;
    // The path moves in by half the rim width and its corner radius shrinks by the same amount,
    // which keeps the rim's curve concentric with the body's corners.
    const Shape rim = Outline(RoundRect(r.Inset(half), style.radius - half), style.rimWidth);
    Glow(canvas, rim, std::max(style.rimWidth * 1.6f, 1.f),
         WithAlpha(style.rim, style.rim.a * 0.45f));
    canvas.Fill(rim, LinearGradient{{r.x, r.y},
                                    {r.x, r.Bottom()},
                                    {{0, Lighter(style.rim, 0.5f)},
                                     {0.3f, Lighter(style.rim, 0.1f)},
                                     {1, WithAlpha(style.rim, style.rim.a * 0.7f)}}});
    // A hairline of light just inside the top edge.
    canvas.Fill(Outline(RoundRect(inner.Inset(0.75f), style.radius - style.rimWidth), 1.f),
                Vertical(Rect{r.x, r.y, r.w, style.radius * 2}, WithAlpha(kWhite, 0.45f),
                         WithAlpha(kWhite, 0)));
}

// The values must follow the field order of KeyStyle. The rim width stops shrinking at 1.2, which
// takes effect below scale 0.4; at 5/12 the rim is still 1.25 and the radius about 6.7.
KeyStyle StageKey(const StageLook& look, float scale) {
    return {look.keyTop, look.keyBottom,
            look.accent, WithAlpha(look.accent, 0.24f),
            16 * scale,  std::max(3.f * scale, 1.2f),
            0.11f};
}

void DrawNightSky(Canvas& canvas, const Rect& r, const StageLook& look, std::uint64_t seed) {
    const float u = r.w / 180;  // the detail below is laid out on a 180-wide field
    canvas.Fill(RoundRect(r, 0), LinearGradient{{r.x, r.y},
                                                {r.x, r.Bottom()},
                                                {{0, look.skyTop},
                                                 {0.55f, Mix(look.skyTop, look.skyBottom, 0.6f)},
                                                 {1, look.skyBottom}}});
    canvas.Fill(RoundRect(r, 0), RadialGradient{{r.Centre().x, r.Bottom() - 10 * u},
                                                {r.w * 0.9f, r.h * 0.45f},
                                                {{0, WithAlpha(look.accent, 0.30f)},
                                                 {1, WithAlpha(look.accent, 0)}}});
    // Starts at 1 because only the three inner borders between the four lanes get a line.
    for (int lane = 1; lane < 4; ++lane) {
        const float x = r.x + r.w * static_cast<float>(lane) / 4;
        canvas.Fill(
            Capsule({x, r.y}, {x, r.Bottom()}, 0.6f * u),
            Vertical(r, WithAlpha(kWhite, 0.0f), WithAlpha(Lighter(look.accent, 0.5f), 0.10f)));
    }
    // Dots and streaks share one generator, so adding, removing or reordering a draw changes
    // everything painted after it. The braces around the Vec2 values matter too: they fix the
    // order of evaluation as x, then y.
    Random rng(seed);
    for (int i = 0; i < 11; ++i) {
        const Vec2 c{r.x + rng.Range(0, r.w), r.y + rng.Range(0, r.h)};
        const float radius = rng.Range(3, 11) * u;
        const Color tint = Mix(look.accent, kWhite, rng.Range(0.1f, 0.6f));
        canvas.Fill(Circle(c, radius), WithAlpha(tint, rng.Range(0.05f, 0.14f)),
                    {.feather = radius * 0.6f});
    }
    for (int i = 0; i < 34; ++i) {
        // Streaks may start a little left of or above the sky, so some enter it partway.
        const Vec2 top{r.x + rng.Range(-5, r.w), r.y + rng.Range(-20, r.h)};
        const float length = rng.Range(8, 26) * u;
        // The sideways step is 0.12 of the length, so a streak 25 long leans 3 to the right.
        const Vec2 bottom = top + Vec2{length * 0.12f, length};
        canvas.Fill(Capsule(top, bottom, 0.7f * u),
                    LinearGradient{top,
                                   bottom,
                                   {{0, WithAlpha(kMist, 0)},
                                    {1, WithAlpha(kMist, rng.Range(0.08f, 0.22f))}}});
    }
}

// Face and base are pills of the same size, the base moved down by lip so that only its lower edge
// shows. With height 60 and lip 8, the face is 52 high with radius 26, and the base ends at 60.
// The lip must be smaller than the height, or no face is left.
void DrawButton(Canvas& canvas, const Rect& r, const ButtonColors& colors, float lip) {
    const float radius = (r.h - lip) / 2;
    const Rect face{r.x, r.y, r.w, r.h - lip};
    canvas.Fill(RoundRect(Rect{r.x, r.y + lip, r.w, r.h - lip}, radius), colors.lip);
    canvas.Fill(RoundRect(face, radius), Vertical(face, colors.top, colors.bottom));
    // The gloss starts 0.35 radii in from either side, hence 0.7 radii less width, which keeps it
    // away from the round ends.
    const Rect gloss{face.x + radius * 0.35f, face.y + face.h * 0.07f, face.w - radius * 0.7f,
                     face.h * 0.42f};
    canvas.Fill(RoundRect(gloss, gloss.h / 2),
                Vertical(gloss, WithAlpha(kWhite, 0.42f), WithAlpha(kWhite, 0.06f)));
    canvas.Fill(Outline(RoundRect(face.Inset(1), radius - 1), 2),
                Vertical(face, WithAlpha(kWhite, 0.55f), WithAlpha(kWhite, 0.0f)));
}

// Growing the star rounds its tips, so the sharp star is first made smaller by the same amount to
// keep the overall size. For radius 50, a star of 46 grows by 4.
Shape RoundStar(Vec2 centre, float radius) {
    const float round = radius * 0.08f;
    return Grow(Star(centre, radius - round, (radius - round) * 0.47f, 5), round);
}

void DrawStar(Canvas& canvas, Vec2 centre, float radius, bool lit) {
    const Shape star = RoundStar(centre, radius);
    const Rect box{centre.x - radius, centre.y - radius, 2 * radius, 2 * radius};
    if (!lit) {
        // A hollow that still reads on the darkest panels: a lilac body and a clear rim.
        canvas.Fill(star, Vertical(box, WithAlpha(kLilac, 0.30f), WithAlpha(kViolet, 0.55f)));
        canvas.Fill(Outline(star, std::max(radius * 0.07f, 1.f)),
                    Vertical(box, WithAlpha(kLilac, 0.95f), WithAlpha(kLilac, 0.6f)));
        return;
    }
    // The shadow has to come before the body, which then covers all but its offset edge. An unlit
    // star has returned by now and casts none.
    CastShadow(canvas, star, {{0, radius * 0.07f}, radius * 0.06f, WithAlpha(kAmber, 0.55f)});
    canvas.Fill(star, LinearGradient{{box.x, box.y},
                                     {box.x, box.Bottom()},
                                     {{0, kGoldLight}, {0.45f, kGold}, {1, kGoldDeep}}});
    // Bevel: the half of each arm facing the light is lighter.
    const float inner = radius * 0.47f;
    // Each triangle joins the centre, a tip and the notch 36 degrees before it, which is one half
    // of an arm. For i = 0 the tip is at -90 degrees and the notch at -126. The points overshoot
    // by 5 percent, and the intersection with the star trims them.
    for (int i = 0; i < 5; ++i) {
        const float tip = -kPi / 2 + static_cast<float>(i) * 2 * kPi / 5;
        const Vec2 a = Polar(centre, radius * 1.05f, tip);
        const Vec2 b = Polar(centre, inner * 1.05f, tip - kPi / 5);
        canvas.Fill(Intersect(star, Polygon({centre, a, b})), WithAlpha(kWhite, 0.22f),
                    {.blend = Blend::Atop});
    }
    canvas.Fill(Outline(star, std::max(radius * 0.05f, 1.f)),
                Vertical(box, WithAlpha(kWhite, 0.8f), WithAlpha(kGoldDeep, 0.9f)));
}

namespace {

void DrawCoin(Canvas& canvas, Vec2 c, float r) {
    const Rect box{c.x - r, c.y - r, 2 * r, 2 * r};
    const Shape disc = Circle(c, r);
    CastShadow(canvas, disc, {{0, r * 0.06f}, r * 0.05f, WithAlpha(kAmber, 0.5f)});
    canvas.Fill(disc, Vertical(box, kGoldLight, kGoldDeep));
    const float faceR = r * 0.78f;
    // The face runs from dark to light, against the disc's light to dark, so it looks sunk into
    // the rim.
    canvas.Fill(Circle(c, faceR), Vertical(box, Mix(kGoldDeep, kGold, 0.3f), kGold));
    canvas.Fill(Ring(c, faceR, std::max(r * 0.035f, 1.f)), WithAlpha(kAmber, 0.55f));
    const Shape emblem = Grow(Star(c + Vec2{0, r * 0.04f}, r * 0.40f, r * 0.18f, 5), r * 0.04f);
    CastShadow(canvas, emblem, {{0, r * 0.04f}, r * 0.03f, WithAlpha(kAmber, 0.6f)});
    canvas.Fill(emblem, Vertical(box, kGoldLight, Mix(kGold, kGoldLight, 0.3f)));
    // The highlight comes after the emblem and so lies over it as well; the intersection keeps it
    // from spilling past the coin.
    canvas.Fill(Intersect(disc, Ellipse(c - Vec2{r * 0.2f, r * 0.5f}, {r * 0.75f, r * 0.45f})),
                Vertical(box, WithAlpha(kWhite, 0.45f), WithAlpha(kWhite, 0.0f)));
    canvas.Fill(Outline(Circle(c, r - r * 0.03f), std::max(r * 0.05f, 1.f)),
                Vertical(box, WithAlpha(kWhite, 0.85f), WithAlpha(kGoldDeep, 0.8f)));
}

}  // namespace

Canvas CoinPicture() {
    Canvas c(96, 96);
    // The centre sits one unit above the middle: the coin spans 3 to 91, leaving 5 units below for
    // the shadow, which is moved down by 2.64.
    DrawCoin(c, {48, 47}, 44);
    return c;
}

void DrawEmblem(Canvas& canvas, const Shape& shape, Color top, Color bottom, Color shadow,
                float depth) {
    // The gradient spans the shape's own bounds, so a small glyph shows the full range from top to
    // bottom colour just as a large one does.
    const Rect b = shape.Bounds();
    CastShadow(canvas, shape, {{0, depth}, std::max(depth * 0.8f, 0.8f), shadow});
    canvas.Fill(shape, Vertical(b, top, bottom));
}

}  // namespace keyrain::art
