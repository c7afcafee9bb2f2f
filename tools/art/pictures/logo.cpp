// The "Keyrain" wordmark: glossy lettering with keys falling through a rain of light.
#include <array>

#include "artkit/effects.h"
#include "artkit/random.h"
#include "pictures/album.h"
#include "pictures/surfaces.h"

namespace keyrain::art {

// Composes the wordmark on one 560x200 canvas from back to front: falling keys with their trails,
// thin streaks of rain, two shadows, a coloured edge and last the light lettering. The position of
// the letters is worked out once from the ink of the plain face, and the wider edge mask is
// shifted to line up with it. Random numbers place only the streaks, from a fixed seed, so
// repeated runs draw the same picture.
void DrawLogo(Album& album) {
    using namespace palette;
    constexpr int kSize = 118;
    constexpr int kEdge = 5;
    Canvas c(560, 200);
    TextRenderer& text = album.Text();
    const Mask face = text.Render("Keyrain", kSize);
    const Mask edge = text.Render("Keyrain", kSize, kEdge);
    const IRect ink = face.InkBounds();
    // Subtracting ink.x cancels the blank columns before the first letter, so the visible ink is
    // centred rather than the mask. The next line does the same vertically and leaves 14 pixels
    // below the ink.
    const int x = (c.Width() - ink.w) / 2 - ink.x;
    const int y = c.Height() - 14 - ink.Bottom();

    // Falling keys behind the letters, each pulling a fading trail of light.
    struct Drop {
        float x, y, h;
        Color tint;
    };
    const std::array<Drop, 5> drops{{{78, 26, 48, Rgb(0x5AAEFF)},
                                     {172, 4, 40, Rgb(0x9A7DFF)},
                                     {292, 30, 52, kCyan},
                                     {394, 10, 42, kPink},
                                     {486, 34, 46, kGold}}};
    for (const Drop& d : drops) {
        const float trailTop = d.y - 64;
        // The trail widens from 12 to 28 pixels, stays narrower than the 32-pixel key and ends 8
        // pixels below the key's top, so the key drawn next covers its lower end.
        c.Fill(Polygon({{d.x - 6, trailTop},
                        {d.x + 6, trailTop},
                        {d.x + 14, d.y + 8},
                        {d.x - 14, d.y + 8}}),
               Vertical({0, trailTop, 0, d.y + 8 - trailTop}, WithAlpha(d.tint, 0),
                        WithAlpha(d.tint, 0.45f)),
               {.feather = 3});
        const Rect key{d.x - 16, d.y, 32, d.h};
        Glow(c, RoundRect(key, 7), 6, WithAlpha(d.tint, 0.6f));
        DrawKey(c, key,
                {Lighter(d.tint, 0.2f), Mix(d.tint, kNight, 0.45f), Lighter(d.tint, 0.3f), kClear,
                 7, 2, 0.35f});
    }
    Random rng(0x10605);
    for (int i = 0; i < 22; ++i) {
        // Values inside braces are drawn left to right, so x always comes before y. Adding or
        // reordering a draw changes every later streak.
        const Vec2 top{rng.Range(10, 550), rng.Range(-10, 90)};
        const Vec2 bottom = top + Vec2{0, rng.Range(10, 26)};
        c.Fill(Capsule(top, bottom, 1.2f),
               Vertical({0, top.y, 0, bottom.y - top.y}, WithAlpha(kMist, 0),
                        WithAlpha(kMist, rng.Range(0.2f, 0.45f))));
    }

    CastShadow(c, edge, x - kEdge, y - kEdge, {{0, 0}, 9, WithAlpha(kViolet, 0.9f)});
    CastShadow(c, edge, x - kEdge, y - kEdge, {{0, 4}, 3, WithAlpha(kInk, 0.8f)});
    const float top = static_cast<float>(y + ink.y);
    const float bottom = static_cast<float>(y + ink.Bottom());
    c.FillMask(edge, x - kEdge, y - kEdge,
               Vertical({0, top, 0, bottom - top}, kCyan, Rgb(0x7C5CFF)));
    // The short step from white to mist between 50% and 56% of the ink height makes the glossy
    // break across the letters.
    c.FillMask(face, x, y,
               LinearGradient{{0, top},
                              {0, bottom},
                              {{0, kWhite}, {0.5f, kWhite}, {0.56f, kMist}, {1, Rgb(0xB9A9FF)}}});
    album.Add("UI/Logo", c);
}

}  // namespace keyrain::art
