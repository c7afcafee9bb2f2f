// Play-field pieces shared by every theme: tap line, star bar, stars, gold tile, coin.
#include "artkit/effects.h"
#include "pictures/album.h"
#include "pictures/glyphs.h"
#include "pictures/surfaces.h"

namespace keyrain::art {
namespace {

using namespace palette;

// Fades both ends of a horizontal strip to nothing over `fade` of its width.
void FadeEnds(Canvas& c, float fade) {
    // Erasing removes what is there according to the gradient's opacity, so opaque white clears
    // the ends and transparent white keeps the middle. The fade must stay below 0.5 to keep the
    // stops in order; 0.08 of a 720-pixel strip gives ramps of 57.6 pixels.
    c.FillAll(LinearGradient{{0, 0},
                             {c.Frame().w, 0},
                             {{0, kWhite},
                              {fade, WithAlpha(kWhite, 0)},
                              {1 - fade, WithAlpha(kWhite, 0)},
                              {1, kWhite}}},
              {.blend = Blend::Erase});
}

// A wide glow lies under a tighter, paler one, with the white core on top. FadeEnds has to run
// last, because it can only erase what is already drawn, glows included.
Canvas LineTap() {
    Canvas c(720, 24);
    const Shape line = Capsule({4, 12}, {716, 12}, 2.5f);
    Glow(c, line, 5, WithAlpha(kCyan, 0.9f));
    Glow(c, line, 2, WithAlpha(Lighter(kCyan, 0.5f), 0.8f));
    c.Fill(line, kWhite);
    FadeEnds(c, 0.08f);
    return c;
}

Canvas StarBarBack() {
    Canvas c(440, 16);
    // After the inset the bar is 15 pixels high, so a radius of 7.5 makes the ends half-round.
    // StarBarFill uses the same figures and so covers this track exactly.
    const Shape bar = RoundRect(c.Frame().Inset(0.5f), 7.5f);
    c.Fill(bar, Vertical(c.Frame(), WithAlpha(kInk, 0.75f), WithAlpha(kIndigo, 0.6f)));
    c.Fill(Outline(RoundRect(c.Frame().Inset(1), 7), 1.2f),
           Vertical(c.Frame(), WithAlpha(kLilac, 0.2f), WithAlpha(kLilac, 0.45f)));
    return c;
}

Canvas StarBarFill() {
    Canvas c(440, 16);
    const Rect r = c.Frame().Inset(0.5f);
    c.Fill(RoundRect(r, 7.5f),
           LinearGradient{
               {0, r.y}, {0, r.Bottom()}, {{0, kGoldLight}, {0.5f, kGold}, {1, kGoldDeep}}});
    c.Fill(Capsule({9, 5}, {431, 5}, 2.5f), WithAlpha(kWhite, 0.6f));
    c.Fill(Outline(RoundRect(r.Inset(0.5f), 7), 1), WithAlpha(kGoldLight, 0.7f));
    return c;
}

// The spark riding the star bar's front.
Canvas StarBarHead() {
    Canvas c(48, 48);
    const Vec2 m{24, 24};
    Glow(c, Circle(m, 7), 6, WithAlpha(kGold, 0.95f));
    c.Fill(glyph::Sparkle(m, 21), WithAlpha(kGoldLight, 0.9f), {.feather = 1.5f});
    c.Fill(Circle(m, 5.5f), kWhite, {.feather = 2});
    return c;
}

// Both states share canvas, centre and size, so the star does not shift when one picture replaces
// the other.
Canvas StarPicture(bool lit) {
    Canvas c(64, 64);
    // The glow comes from a slightly smaller star, 26 against 27, and is drawn first so that the
    // star itself covers its source.
    if (lit) Glow(c, RoundStar({32, 33}, 26), 5, WithAlpha(kGold, 0.45f));
    DrawStar(c, {32, 33}, 27, lit);
    return c;
}

// Gold key of the coin rain: the same glossy key cast in gold, with a twinkle in its
// corner (corners are never stretched).
Canvas GoldTile() {
    Canvas c(180, 320);
    const Rect r = c.Frame().Inset(3);
    DrawKey(c, r, {kGold, kGoldDeep, kGoldLight, WithAlpha(kGoldLight, 0.35f), 16, 2.5f, 0.38f});
    c.Fill(Outline(RoundRect(r.Inset(9), 10), 1.5f), WithAlpha(kGoldLight, 0.45f));
    c.Fill(glyph::Sparkle({20, 20}, 9), kWhite, {.feather = 1.2f});
    return c;
}

// A soft diagonal streak the buttons sweep across themselves.
Canvas Glint() {
    Canvas c(128, 256);
    const Vec2 m{64, 128};
    const float tilt = 0.35f;
    // Direction across the streak, turned by the same tilt as the shapes. The gradient runs along
    // it, otherwise its fade would not follow the slanted sides.
    const Vec2 across = Rotated({1, 0}, tilt);
    // Each band is 400 long, so even when tilted its ends fall outside the 256-pixel canvas. Its
    // opacity is zero along both long sides, which hides the shape's outline.
    auto band = [&](float offset, float width, float alpha) {
        const Vec2 centre = m + across * offset;
        const Shape shape =
            Transformed(RoundRect({-width / 2, -200, width, 400}, 0), {1, tilt, centre});
        c.Fill(shape,
               LinearGradient{centre - across * (width / 2),
                              centre + across * (width / 2),
                              {{0, WithAlpha(kWhite, 0)},
                               {0.5f, WithAlpha(kWhite, alpha)},
                               {1, WithAlpha(kWhite, 0)}}},
               {.blend = Blend::Add});
    };
    // Measured across the streak, the broad band covers -30 to 14 and the thin one 20 to 32, which
    // leaves a 6-pixel gap between them.
    band(-8, 44, 0.75f);
    band(26, 12, 0.55f);
    // Without this the bands would stop hard at the top and bottom of the picture. Each ramp takes
    // 0.18 of 256, about 46 pixels, and must come after both bands.
    c.FillAll(LinearGradient{{0, 0},
                             {0, 256},
                             {{0, kWhite},
                              {0.18f, WithAlpha(kWhite, 0)},
                              {0.82f, WithAlpha(kWhite, 0)},
                              {1, kWhite}}},
              {.blend = Blend::Erase});
    return c;
}

}  // namespace

void DrawPlayField(Album& album) {
    album.Add("Play/LineTap", LineTap());
    // Track and fill carry the same border, so they stretch alike and stay aligned at any width.
    album.Add("Play/StarBarBack", StarBarBack(), {.border = Border{8, 6, 8, 6}});
    album.Add("Play/StarBarFill", StarBarFill(), {.border = Border{8, 6, 8, 6}});
    album.Add("Play/StarBarHead", StarBarHead());
    album.Add("Play/StarOff", StarPicture(false));
    album.Add("Play/StarOn", StarPicture(true));
    album.Add("Play/GoldTile", GoldTile(), {.border = Border{24, 24, 24, 24}});
    album.Add("Play/Coin", CoinPicture());
    album.Add("Play/Glint", Glint());
}

}  // namespace keyrain::art
