// Particle frames: a 4x4 sheet (columns: dot, sparkle, star, note; rows: white, gold,
// cyan, pink) indexed row * 4 + column, and a lone soft dot.
#include <array>
#include <vector>

#include "artkit/effects.h"
#include "artkit/sheet.h"
#include "pictures/album.h"
#include "pictures/glyphs.h"
#include "pictures/surfaces.h"

namespace keyrain::art {
namespace {

using namespace palette;

// Renders 64-pixel particle frames in four styles and four tints, packs them into one sheet and
// adds that to the album with the icon data from the packing, followed by a separate white dot.
// The order in which DrawParticles pushes the cells decides each frame's index: the gold star is
// row 1, column 2, so 1 * 4 + 2 = 6.
constexpr int kCell = 64;
constexpr Vec2 kMid{kCell / 2.f, kCell / 2.f};

Canvas SoftDot(Color tint) {
    Canvas c(kCell, kCell);
    // Opacity reaches zero at radius 30, where the circle itself ends, so the dot has no visible
    // rim and stays 2 pixels clear of the cell's sides.
    c.Fill(Circle(kMid, 30), RadialGradient{kMid,
                                            {30, 30},
                                            {{0, Lighter(tint, 0.7f)},
                                             {0.25f, WithAlpha(tint, 0.85f)},
                                             {0.6f, WithAlpha(tint, 0.25f)},
                                             {1, WithAlpha(tint, 0)}}});
    return c;
}

Canvas SparkleFrame(Color tint) {
    Canvas c(kCell, kCell);
    Glow(c, Circle(kMid, 6), 7, WithAlpha(tint, 0.9f));
    c.Fill(glyph::Sparkle(kMid, 29), Radial(kMid, 29, Lighter(tint, 0.8f), WithAlpha(tint, 0.7f)),
           {.feather = 1.4f});
    // A smaller copy turned 45 degrees puts short rays between the long ones. It is built at the
    // origin so that it turns about its own centre before being moved to kMid.
    c.Fill(Transformed(glyph::Sparkle({0, 0}, 14), {1, kPi / 4, kMid}),
           WithAlpha(Lighter(tint, 0.6f), 0.8f), {.feather = 1.4f});
    c.Fill(Circle(kMid, 3.5f), kWhite, {.feather = 2});
    return c;
}

Canvas StarFrame(Color tint) {
    Canvas c(kCell, kCell);
    const Shape star = RoundStar(kMid + Vec2{0, 2}, 24);
    Glow(c, star, 5, WithAlpha(tint, 0.7f));
    c.Fill(star, Radial(kMid, 26, Lighter(tint, 0.85f), tint));
    c.Fill(Outline(star, 1.5f), WithAlpha(Lighter(tint, 0.7f), 0.9f));
    return c;
}

Canvas NoteFrame(Color tint) {
    Canvas c(kCell, kCell);
    const Shape note = glyph::Note(kMid + Vec2{-2, 0}, 27);
    Glow(c, note, 4, WithAlpha(tint, 0.8f));
    c.Fill(note, Vertical(c.Frame(), Lighter(tint, 0.75f), Lighter(tint, 0.2f)));
    return c;
}

}  // namespace

void DrawParticles(Album& album) {
    const std::array<Color, 4> rows{kWhite, kGold, Rgb(0x6FF1FF), Rgb(0xFF8CC8)};
    std::vector<Canvas> cells;
    for (Color tint : rows) {
        cells.push_back(SoftDot(tint));
        cells.push_back(SparkleFrame(tint));
        cells.push_back(StarFrame(tint));
        cells.push_back(NoteFrame(tint));
    }
    // The column count must equal the number of frames pushed for each tint, or rows would no
    // longer hold one colour.
    PackedSheet sheet = PackRows(cells, 4);
    album.Add("Particles/Sheet", sheet.canvas, {.icons = std::move(sheet.icons)});
    album.Add("Particles/Dot", SoftDot(kWhite));
}

}  // namespace keyrain::art
