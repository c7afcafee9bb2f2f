/*
 * Lays the pictures of an album out on one canvas, eight to a row in the album's own order, and
 * returns it. A cell is built back to front: checkerboard, scaled picture, guide lines from the
 * picture's metadata, then its name and its size in pixels. The thumb rectangle worked out in the
 * main loop is what ties these steps together, since the checkerboard, the picture and the guides
 * are all placed by it. The guides have to come after the picture, or it would cover them.
 */
#include "pictures/contact_sheet.h"

#include <algorithm>
#include <string>

#include "pictures/style.h"

namespace keyrain::art {
namespace {

constexpr int kColumns = 8;
constexpr int kCellW = 240;
constexpr int kThumb = 216;  // largest side of a picture in its cell
constexpr int kLabelH = 34;
// 216 + 12 + 34 = 262 pixels. The thumb area starts 6 below the cell's top and the name 228 below
// it, which leaves 6 between them.
constexpr int kCellH = kThumb + 12 + kLabelH;
constexpr int kChecker = 8;

void Checkerboard(Canvas& c, const Rect& r) {
    c.Fill(RoundRect(r, 0), Rgb(0x5A5866));
    for (float y = r.y; y < r.Bottom(); y += kChecker) {
        for (float x = r.x; x < r.Right(); x += kChecker) {
            // Squares are counted from the rectangle's own corner, so the pattern starts alike in
            // any cell.
            const int ix = static_cast<int>((x - r.x) / kChecker);
            const int iy = static_cast<int>((y - r.y) / kChecker);
            if ((ix + iy) % 2 == 0) continue;
            // Cuts the last column and row to the rectangle when its sides are not multiples of 8.
            const Rect square = Intersection({x, y, kChecker, kChecker}, r);
            c.Fill(RoundRect(square, 0), Rgb(0x7A7886), {.feather = 0.01f});
        }
    }
}

void Trace(Canvas& c, const Rect& r, Color color) {
    c.Fill(Outline(RoundRect(r.Inset(0.5f), 0), 1), color);
}

void Guides(Canvas& c, const Picture& p, const Rect& thumb) {
    // Taken from the rounded thumb, not from the caller's scale, so lines land on the picture as
    // drawn: a 180x320 picture becomes 122 wide, and a border of 24 lies 24 * 122 / 180 = 16.3
    // pixels in.
    const float k = thumb.w / static_cast<float>(p.image.width);
    const Color guide = WithAlpha(Rgb(0x00FFC8), 0.8f);
    if (const auto& b = p.meta.border) {
        const float xs[] = {thumb.x + static_cast<float>(b->left) * k,
                            thumb.Right() - static_cast<float>(b->right) * k};
        const float ys[] = {thumb.y + static_cast<float>(b->top) * k,
                            thumb.Bottom() - static_cast<float>(b->bottom) * k};
        for (float x : xs)
            c.Fill(Capsule({x, thumb.y}, {x, thumb.Bottom()}, 1), guide, {.feather = 0.5f});
        for (float y : ys)
            c.Fill(Capsule({thumb.x, y}, {thumb.Right(), y}, 1), guide, {.feather = 0.5f});
    }
    for (const IRect& icon : p.meta.icons) {
        Trace(c,
              {thumb.x + static_cast<float>(icon.x) * k, thumb.y + static_cast<float>(icon.y) * k,
               static_cast<float>(icon.w) * k, static_cast<float>(icon.h) * k},
              WithAlpha(Rgb(0xFF3CC8), 0.85f));
    }
}

}  // namespace

Canvas ContactSheet(const Album& album, TextRenderer& text) {
    const auto& pictures = album.Pictures();
    // Rounds up: 9 pictures give (9 + 7) / 8 = 2 rows.
    const int rows = static_cast<int>((pictures.size() + kColumns - 1) / kColumns);
    // An empty album still gets one blank row, so the canvas never has zero height.
    Canvas sheet(kColumns * kCellW, std::max(rows, 1) * kCellH);
    sheet.FillAll(Rgb(0x1C1B22));
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const Picture& p = pictures[i];
        // Picture 10 is in column 2 of row 1, at x = 480 and y = 262.
        const float cellX = static_cast<float>(static_cast<int>(i) % kColumns * kCellW);
        const float cellY = static_cast<float>(static_cast<int>(i) / kColumns * kCellH);
        // Shrink big pictures to fit; enlarge tiny ones a little so they can be seen.
        const float fit = static_cast<float>(kThumb) /
                          static_cast<float>(std::max(p.image.width, p.image.height));
        // A 4x4 picture would fit at 54 times its size; the cap makes it 16x16.
        const float k = std::min(fit, 4.f);
        // At least one pixel, or a very thin picture would round away to nothing.
        const float w = std::max(1.f, std::round(static_cast<float>(p.image.width) * k));
        const float h = std::max(1.f, std::round(static_cast<float>(p.image.height) * k));
        const Rect thumb{std::round(cellX + (kCellW - w) / 2),
                         std::round(cellY + 6 + (kThumb - h) / 2), w, h};
        Checkerboard(sheet, thumb);
        sheet.DrawScaled(ToCanvas(p.image), thumb);
        Guides(sheet, p, thumb);

        const std::string size =
            std::to_string(p.image.width) + "x" + std::to_string(p.image.height);
        const Mask name = text.Render(p.name, 13);
        const Mask dims = text.Render(size, 11);
        const float labelY = cellY + kThumb + 12;
        sheet.FillMask(name, static_cast<int>(cellX + (kCellW - name.Width()) / 2.f),
                       static_cast<int>(labelY), kWhite);
        sheet.FillMask(dims, static_cast<int>(cellX + (kCellW - dims.Width()) / 2.f),
                       static_cast<int>(labelY + 17), palette::kLilac);
    }
    return sheet;
}

}  // namespace keyrain::art
