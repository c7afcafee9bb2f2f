#pragma once

#include <span>
#include <vector>

#include "artkit/canvas.h"

namespace keyrain::art {

struct PackedSheet {
    Canvas canvas;
    std::vector<IRect> icons;  // icon i is where cells[i] went
};

// Lays cells out in rows of `columns`, left to right, top to bottom (so icon index is
// row * columns + column), each row as tall as its tallest cell. `padding` transparent
// pixels around every cell keep linear filtering from bleeding neighbours together.
PackedSheet PackRows(std::span<const Canvas> cells, int columns, int padding = 2);

}  // namespace keyrain::art
