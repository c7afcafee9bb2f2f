/*
 * Paints the desktop icon once on a large master canvas and scales that down for each requested
 * size. DrawMaster builds the picture back to front: shadow and tile first, then lanes, streaks,
 * strike line and keys on a separate layer that is trimmed to the tile, and the rim of light last.
 * DrawAppIcon keeps the master for the life of the program, and WriteAppIcons saves one PNG per
 * listed size.
 */
#include "pictures/app_icon.h"

#include <string>

#include "artkit/effects.h"
#include "artkit/image.h"
#include "artkit/random.h"
#include "pictures/style.h"
#include "pictures/surfaces.h"

namespace keyrain::art {
namespace {

constexpr int kMaster = 1024;

Canvas DrawMaster() {
    using namespace palette;
    Canvas c(kMaster, kMaster);
    // Desktops draw icons on light and dark panels alike: a margin for the drop shadow.
    const Rect tile{64, 56, 896, 896};
    const Shape square = RoundRect(tile, 196);
    CastShadow(c, square, {{0, 18}, 22, WithAlpha(kInk, 0.55f)});
    c.Fill(square, Vertical(tile, Rgb(0x1E1650), kInk));
    // Centred on the tile's bottom edge with a vertical radius of 0.55 * 896, about 493, so the
    // violet fades out roughly halfway up.
    c.Fill(square, RadialGradient{{tile.Centre().x, tile.Bottom()},
                                  {tile.w * 0.8f, tile.h * 0.55f},
                                  {{0, WithAlpha(kViolet, 0.9f)}, {1, WithAlpha(kViolet, 0)}}});

    // What follows is painted on its own layer, then cut to the square.
    Canvas field(kMaster, kMaster);
    constexpr float kLaneInset = 88;
    // (896 - 2 * 88) / 4 = 180 units per lane, which puts the three dividers at x = 332, 512 and
    // 692.
    const float laneW = (tile.w - 2 * kLaneInset) / 4;
    for (int i = 1; i < 4; ++i) {
        const float x = tile.x + kLaneInset + laneW * static_cast<float>(i);
        field.Fill(Capsule({x, tile.y + 40}, {x, tile.Bottom() - 40}, 3),
                   Vertical(tile, WithAlpha(kLilac, 0), WithAlpha(kLilac, 0.22f)));
    }
    // The fixed seed repeats the same streaks on every run. Each streak draws x, y, length and
    // opacity in that order, so an added or reordered call changes the ones after it.
    Random rng(0x1C0);
    for (int i = 0; i < 18; ++i) {
        // Streaks start above 700 and are under 90 long, so they end before the strike line at
        // 802.
        const Vec2 top{rng.Range(tile.x + 40, tile.Right() - 40), rng.Range(tile.y, 700)};
        const Vec2 bottom = top + Vec2{0, rng.Range(40, 90)};
        field.Fill(Capsule(top, bottom, 4),
                   Vertical({0, top.y, 0, bottom.y - top.y}, WithAlpha(kMist, 0),
                            WithAlpha(kMist, rng.Range(0.15f, 0.35f))));
    }
    // The line where taps land, lit gold.
    const float strike = tile.Bottom() - 150;
    Glow(field, Capsule({tile.x + 40, strike}, {tile.Right() - 40, strike}, 8), 18,
         WithAlpha(kGold, 0.7f));
    field.Fill(Capsule({tile.x + 40, strike}, {tile.Right() - 40, strike}, 5),
               Horizontal(tile, WithAlpha(kGoldLight, 0.2f), WithAlpha(kGoldLight, 0.2f)));

    struct Drop {
        float top, height;
        Color tint;
    };
    const std::array<Drop, 4> drops{{{300, 250, Rgb(0x5AAEFF)},
                                     {500, 240, Rgb(0x9A7DFF)},
                                     {150, 260, kCyan},
                                     {420, 250, kPink}}};
    for (int i = 0; i < 4; ++i) {
        const Drop& d = drops[static_cast<std::size_t>(i)];
        // The 14 units here and the 28 taken off the width centre a 152-wide key in its 180-wide
        // lane; the first one starts at x = 166.
        const float x = tile.x + kLaneInset + laneW * static_cast<float>(i) + 14;
        const Rect key{x, d.top, laneW - 28, d.height};
        const float trailTop = d.top - 260;
        // The trail widens downwards and runs 30 units below the key's top, where the key painted
        // later covers its end. For the drop at 150 it starts at -110, above the canvas.
        field.Fill(Polygon({{key.x + 30, trailTop},
                            {key.Right() - 30, trailTop},
                            {key.Right() + 6, d.top + 30},
                            {key.x - 6, d.top + 30}}),
                   Vertical({0, trailTop, 0, d.top + 30 - trailTop}, WithAlpha(d.tint, 0),
                            WithAlpha(d.tint, 0.5f)),
                   {.feather = 8});
        Glow(field, RoundRect(key, 34), 26, WithAlpha(d.tint, 0.65f));
        DrawKey(field, key,
                {Lighter(d.tint, 0.25f), Mix(d.tint, kNight, 0.4f), Lighter(d.tint, 0.35f),
                 WithAlpha(d.tint, 0.4f), 34, 9, 0.35f});
    }
    // Canvas minus tile is the area outside the square. Erasing it on this layer removes trails
    // and glows that spill over, while the drop shadow already on c stays intact.
    field.Fill(Subtract(RoundRect(c.Frame(), 0), square), kWhite, {.blend = Blend::Erase});
    c.Draw(field, 0, 0);

    // A thin rim of light around the square's upper edge.
    c.Fill(Outline(RoundRect(tile.Inset(3), 193), 6),
           Vertical(tile, WithAlpha(kLilac, 0.55f), WithAlpha(kLilac, 0.1f)));
    return c;
}

}  // namespace

Canvas DrawAppIcon(int size) {
    // Drawn on the first call and reused by later ones; initialisation of a local static is
    // thread-safe.
    static const Canvas master = DrawMaster();
    Canvas icon(size, size);
    // At size 16 each pixel averages a 64 by 64 block of the master.
    icon.DrawScaled(master, icon.Frame());
    return icon;
}

void WriteAppIcons(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    for (const int size : kAppIconSizes) {
        const std::string name = std::to_string(size) + "x" + std::to_string(size) + ".png";
        SavePng(ToImage(DrawAppIcon(size)), dir / name);
    }
}

}  // namespace keyrain::art
