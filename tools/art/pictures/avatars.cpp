// Twenty song medallions: a glossy disc in its own hue carrying a white motif.
#include <array>
#include <cmath>
#include <vector>

#include "artkit/effects.h"
#include "artkit/sheet.h"
#include "pictures/album.h"
#include "pictures/glyphs.h"
#include "pictures/surfaces.h"

namespace keyrain::art {
namespace {

using namespace palette;

using Motif = Shape (*)(Vec2, float);

// The position here is the icon index in the packed sheet, so reordering entries changes which
// picture an index shows. The lambda fits RoundStar to the Motif signature and draws it at 0.9 of
// the given size.
constexpr std::array<Motif, 20> kMotifs{
    glyph::Note,      glyph::BeamedNotes,
    glyph::Moon,      glyph::Flower,
    glyph::Wave,      glyph::Crown,
    glyph::Heart,     [](Vec2 c, float s) { return RoundStar(c, 0.9f * s); },
    glyph::Sun,       glyph::Drop,
    glyph::Bolt,      glyph::Gem,
    glyph::PianoKeys, glyph::Leaf,
    glyph::Snowflake, glyph::Cloud,
    glyph::Planet,    glyph::Headphones,
    glyph::Flame,     glyph::Bell,
};

Canvas Medallion(int index) {
    constexpr float kRadius = 56;
    Canvas c(128, 128);
    // Two units above the canvas centre: the disc spans y from 6 to 118, leaving more room below
    // for the shadow.
    const Vec2 m{64, 62};
    // Golden-angle steps give neighbours clearly different hues.
    const float hue = std::fmod(250 + 137.5f * static_cast<float>(index), 360.f);
    // Indices 0, 1 and 2 get hues 250, 27.5 and 165; the fixed saturation and value make the discs
    // look like one set.
    const Color base = FromHsv(hue, 0.58f, 0.86f);
    const Shape disc = Circle(m, kRadius);
    CastShadow(c, disc, {{0, 3}, 3, WithAlpha(kInk, 0.55f)});
    // The highlight sits up and to the left of the centre. The far lower-right edge is about 85
    // units from it, t = 0.95 of the 89.6 radius, so the shading is almost at its darkest there.
    c.Fill(disc,
           RadialGradient{m - Vec2{16, 24},
                          {kRadius * 1.6f, kRadius * 1.6f},
                          {{0, Lighter(base, 0.3f)}, {0.55f, base}, {1, Darker(base, 0.45f)}}});
    c.Fill(Ring(m, kRadius - 9, 1.2f), WithAlpha(kWhite, 0.25f));
    const Motif motif = kMotifs[static_cast<std::size_t>(index)];
    DrawEmblem(c, motif(m, 30), kWhite, kMist, WithAlpha(Darker(base, 0.65f), 0.6f), 2.5f);
    // Painted after the emblem so the gloss lies over the motif too; the intersection keeps it on
    // the disc.
    c.Fill(Intersect(disc, Ellipse(m - Vec2{0, 30}, {46, 26})),
           Vertical(disc.Bounds(), WithAlpha(kWhite, 0.26f), WithAlpha(kWhite, 0.0f)));
    // A band 3 wide centred on radius 54.5 covers 53 to 56, ending exactly at the disc's edge.
    c.Fill(Outline(Circle(m, kRadius - 1.5f), 3),
           Vertical(disc.Bounds(), WithAlpha(kWhite, 0.9f), WithAlpha(Lighter(base, 0.4f), 0.55f)));
    return c;
}

}  // namespace

void DrawAvatars(Album& album) {
    std::vector<Canvas> cells;
    cells.reserve(kMotifs.size());
    for (int i = 0; i < static_cast<int>(kMotifs.size()); ++i)
        cells.push_back(Medallion(i));
    // Twenty cells in five columns make four rows; index 7, the star, lands in row 1, column 2,
    // counting from 0.
    PackedSheet sheet = PackRows(cells, 5);
    album.Add("Sheets/Avatars", sheet.canvas, {.icons = std::move(sheet.icons)});
}

}  // namespace keyrain::art
