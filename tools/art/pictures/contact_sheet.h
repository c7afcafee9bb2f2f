#pragma once

#include "artkit/canvas.h"
#include "pictures/album.h"

namespace keyrain::art {

// Every picture of the album shrunk into a labelled cell on a checkerboard, with
// 9-slice borders and icon rectangles traced over it, for review.
Canvas ContactSheet(const Album& album, TextRenderer& text);

}  // namespace keyrain::art
