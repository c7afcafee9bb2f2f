/*
 * Packs cells into one sheet in two passes: the first places every cell and finds the total size,
 * the second draws them on a canvas of that size. Cells of 10x8 and 6x12 in two columns with
 * padding 2 land at (2, 2) and (16, 2) on a 24x16 sheet.
 */
#include "artkit/sheet.h"

#include <algorithm>
#include <stdexcept>

namespace keyrain::art {

PackedSheet PackRows(std::span<const Canvas> cells, int columns, int padding) {
    if (columns <= 0 || padding < 0) throw std::invalid_argument("bad sheet layout");
    PackedSheet sheet;
    int width = 0;
    int y = padding;
    for (std::size_t first = 0; first < cells.size(); first += static_cast<std::size_t>(columns)) {
        const std::size_t last = std::min(cells.size(), first + static_cast<std::size_t>(columns));
        int x = padding;
        int rowHeight = 0;
        for (std::size_t i = first; i < last; ++i) {
            sheet.icons.push_back({x, y, cells[i].Width(), cells[i].Height()});
            // Each cell brings its own padding, so neighbours are two paddings apart.
            x += cells[i].Width() + 2 * padding;
            rowHeight = std::max(rowHeight, cells[i].Height());
        }
        width = std::max(width, x - padding);
        y += rowHeight + 2 * padding;
    }
    // x and y have already stepped past the next gap, so one padding is taken back. No cells still
    // give a 1x1 canvas.
    sheet.canvas = Canvas(std::max(width, 1), std::max(y - padding, 1));
    for (std::size_t i = 0; i < cells.size(); ++i) {
        sheet.canvas.Draw(cells[i], sheet.icons[i].x, sheet.icons[i].y);
    }
    return sheet;
}

}  // namespace keyrain::art
