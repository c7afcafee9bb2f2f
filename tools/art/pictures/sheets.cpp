// Icon sheets read by rich text and the menus; each carries an "icons" sidecar.
#include <algorithm>
#include <string>
#include <vector>

#include "artkit/effects.h"
#include "artkit/sheet.h"
#include "pictures/album.h"
#include "pictures/glyphs.h"
#include "pictures/surfaces.h"

namespace keyrain::art {
namespace {

using namespace palette;

// Builds the icon sheets: the helpers return lists of canvases, and AddSheet packs a list into one
// picture and stores it with the icon data from the packing. List order and column count therefore
// decide where an icon lands, and reordering a helper's output changes what each index shows. The
// numerals and the worded badges are drawn with the album's text renderer, the other icons from
// shapes.
void AddSheet(Album& album, const std::string& name, const std::vector<Canvas>& cells,
              int columns) {
    PackedSheet sheet = PackRows(cells, columns);
    album.Add(name, sheet.canvas, {.icons = std::move(sheet.icons)});
}

// Glossy white numerals with a gold edge. Every cell shares one ink band, so all
// icons come out the same height and sit on one baseline.
std::vector<Canvas> Numerals(TextRenderer& text) {
    constexpr int kSize = 104;
    constexpr int kEdge = 5;
    constexpr int kPad = 6;
    const std::vector<std::string> glyphs{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "x"};
    // The ink of the zero sets the gradient range for every glyph, so the colour break falls at
    // the same height in all of them, the lower x included.
    const IRect ink = text.Render("0", kSize).InkBounds();
    // Row on the canvas where the zero's ink begins: 6 of padding, 5 of edge and the blank rows
    // above the ink in its mask.
    const float top = static_cast<float>(kPad + kEdge + ink.y);
    const float bottom = top + static_cast<float>(ink.h);
    std::vector<Canvas> cells;
    for (const std::string& g : glyphs) {
        const Mask face = text.Render(g, kSize);
        const Mask edge = text.Render(g, kSize, kEdge);
        Canvas c(edge.Width() + 2 * kPad, edge.Height() + 2 * kPad);
        CastShadow(c, edge, kPad, kPad, {{0, 3}, 2.5f, WithAlpha(kInk, 0.7f)});
        c.FillMask(edge, kPad, kPad,
                   LinearGradient{{0, top - kEdge},
                                  {0, bottom + kEdge},
                                  {{0, kGoldLight}, {0.5f, kGold}, {1, kGoldDeep}}});
        c.FillMask(
            face, kPad + kEdge, kPad + kEdge,
            LinearGradient{{0, top},
                           {0, bottom},
                           {{0, kWhite}, {0.47f, kWhite}, {0.53f, kMist}, {1, Rgb(0xC6B8FF)}}});
        cells.push_back(std::move(c));
    }
    // Starting from the full height and zero lets the first measured cell replace both values. The
    // loop then widens the band to hold the ink of every cell.
    int y0 = cells[0].Height(), y1 = 0;
    for (const Canvas& c : cells) {
        // With a threshold this low the faint outer pixels of the shadow count as ink, so the crop
        // does not shave them off.
        const IRect r = c.Alpha().InkBounds(0.004f);
        y0 = std::min(y0, r.y), y1 = std::max(y1, r.Bottom());
    }
    // This needs a second pass, since the shared band is known only once all cells are measured.
    // Rows come from that band but columns from each glyph's own ink, so narrow digits stay
    // narrow.
    for (Canvas& c : cells) {
        const IRect r = c.Alpha().InkBounds(0.004f);
        c = c.Cropped({r.x, y0, r.w, y1 - y0});
    }
    return cells;
}

std::vector<Canvas> StarRatings() {
    std::vector<Canvas> cells;
    // Runs from no lit stars to three, so a cell's index is its number of lit stars.
    for (int lit = 0; lit <= 3; ++lit) {
        Canvas c(208, 76);
        for (int i = 0; i < 3; ++i) {
            const bool middle = i == 1;
            // The centres fall at x 38, 104 and 170, symmetric on the 208-pixel canvas, with the
            // larger middle star set 5 pixels higher.
            const Vec2 centre{38 + 66.f * static_cast<float>(i), middle ? 38.f : 43.f};
            DrawStar(c, centre, middle ? 33.f : 28.f, i < lit);
        }
        cells.push_back(std::move(c));
    }
    return cells;
}

// Difficulty: one to four lit bars rising left to right.
std::vector<Canvas> Ranks() {
    const Color colours[] = {kGreen, kCyan, kGold, kPink};
    std::vector<Canvas> cells;
    for (int rank = 0; rank < 4; ++rank) {
        Canvas c(96, 64);
        for (int bar = 0; bar < 4; ++bar) {
            // Heights are 18, 30, 42 and 54, and every bar ends at y 58, so they share a baseline
            // and the tallest starts at y 4. Across, they run from x 9 to 87, leaving 9 pixels on
            // both sides.
            const float h = 18 + 12.f * static_cast<float>(bar);
            const Rect r{9 + 21.f * static_cast<float>(bar), 58 - h, 15, h};
            const Shape shape = RoundRect(r, 4);
            if (bar <= rank) {
                // The colour depends on the rank, not on the bar, so all lit bars in one cell
                // match.
                const Color tint = colours[rank];
                Glow(c, shape, 3, WithAlpha(tint, 0.5f));
                c.Fill(shape, Vertical(r, Lighter(tint, 0.45f), tint));
                c.Fill(Capsule({r.x + 4, r.y + 4}, {r.x + 4, r.Bottom() - 5}, 2.5f),
                       WithAlpha(kWhite, 0.45f));
            } else {
                c.Fill(shape, WithAlpha(kLilac, 0.22f));
            }
        }
        cells.push_back(std::move(c));
    }
    return cells;
}

// Label and mark are each optional; a null pointer skips that layer. Both are only read during the
// call, so the caller may pass addresses of its own locals.
Canvas Badge(const Mask* label, const Shape* mark, Color top, Color bottom) {
    Canvas c(112, 52);
    const Rect r{2, 2, 108, 46};
    const Shape pill = RoundRect(r, 23);
    CastShadow(c, pill, {{0, 2}, 1.5f, WithAlpha(kInk, 0.5f)});
    c.Fill(pill, Vertical(r, top, bottom));
    c.Fill(RoundRect({r.x + 10, r.y + 3, r.w - 20, 17}, 8.5f),
           Vertical({0, r.y + 3, 0, 17}, WithAlpha(kWhite, 0.45f), WithAlpha(kWhite, 0.08f)));
    c.Fill(Outline(RoundRect(r.Inset(0.75f), 22), 1.5f),
           Vertical(r, WithAlpha(kWhite, 0.7f), WithAlpha(kWhite, 0.15f)));
    if (label != nullptr) {
        const IRect ink = label->InkBounds();
        // Taking away ink.x and ink.y discounts the blank margin of the mask, so the visible
        // letters are centred on the pill at (56, 25).
        const int x = static_cast<int>(r.Centre().x) - ink.x - ink.w / 2;
        const int y = static_cast<int>(r.Centre().y) - ink.y - ink.h / 2;
        CastShadow(c, *label, x, y, {{0, 1.5f}, 1, WithAlpha(Darker(bottom, 0.6f), 0.7f)});
        c.FillMask(*label, x, y, kWhite);
    }
    if (mark != nullptr)
        DrawEmblem(c, *mark, kWhite, kMist, WithAlpha(Darker(bottom, 0.6f), 0.7f), 1.5f);
    return c;
}

std::vector<Canvas> Badges(TextRenderer& text) {
    const Mask fresh = text.Render("NEW", 27);
    const Mask hot = text.Render("HOT", 27);
    // Badge centres a label but draws a mark where it already lies, so the star has to be given in
    // badge coordinates, close to the pill's centre.
    const Shape star = RoundStar({56, 25.5f}, 16);
    return {Badge(&fresh, nullptr, Rgb(0x7AF4FF), kTeal), Badge(&hot, nullptr, Rgb(0xFFA24F), kRed),
            Badge(nullptr, &star, Rgb(0xC8B8FF), kViolet)};
}

// Both pictures are cut from one heart shape, so its outline stays put when the state changes.
std::vector<Canvas> Favourites() {
    Canvas off(72, 72);
    Canvas on(72, 72);
    const Shape heart = glyph::Heart({36, 37}, 31);
    off.Fill(Hollow(heart, 4.5f), WithAlpha(kLilac, 0.75f));
    Glow(on, heart, 4, WithAlpha(kPink, 0.55f));
    on.Fill(heart, Vertical(heart.Bounds(), Rgb(0xFFA8D4), Rgb(0xF0458F)));
    // The intersection trims the highlight ellipse to the heart, since its upper left part could
    // otherwise reach past the outline.
    on.Fill(Intersect(heart, Ellipse({27, 20}, {14, 8})), WithAlpha(kWhite, 0.45f), {.feather = 3});
    on.Fill(Hollow(heart, 1.5f), WithAlpha(kWhite, 0.5f));
    return {off, on};
}

// Each tab: an "off" outline, dimmed, and an "on" bright filled version with a glow.
std::vector<Canvas> TabIcons() {
    const Vec2 m{48, 48};
    const std::vector<Shape> shapes{glyph::BeamedNotes(m, 36), glyph::Bag(m + Vec2{0, -2}, 36),
                                    glyph::Gear(m, 38)};
    // Cells go out in pairs, off then on. With two columns each tab fills one row, so tab t has
    // cells 2t and 2t + 1.
    std::vector<Canvas> cells;
    for (const Shape& s : shapes) {
        Canvas off(96, 96);
        // Wide enough a wall that thin parts (stems, gear teeth) stay solid.
        off.Fill(Hollow(s, 5.5f), WithAlpha(kLilac, 0.6f));
        Canvas on(96, 96);
        Glow(on, s, 5, WithAlpha(kCyan, 0.7f));
        // The gradient follows the shape's own bounds, so each icon runs through the full range of
        // colour whatever its height.
        on.Fill(s, Vertical(s.Bounds(), kWhite, Rgb(0x9FF6FF)));
        cells.push_back(std::move(off));
        cells.push_back(std::move(on));
    }
    return cells;
}

}  // namespace

void DrawSheets(Album& album) {
    const std::vector<Canvas> digits = Numerals(album.Text());
    // As many columns as glyphs gives a single row, in which a digit's index is its value and x
    // follows at 10.
    AddSheet(album, "Sheets/Digits", digits, static_cast<int>(digits.size()));
    AddSheet(album, "Sheets/Stars", StarRatings(), 1);
    AddSheet(album, "Sheets/Coin", {CoinPicture()}, 1);
    AddSheet(album, "Sheets/Ranks", Ranks(), 4);
    AddSheet(album, "Sheets/Badges", Badges(album.Text()), 3);
    AddSheet(album, "Sheets/Fav", Favourites(), 2);
    AddSheet(album, "Sheets/TabIcons", TabIcons(), 2);
}

}  // namespace keyrain::art
