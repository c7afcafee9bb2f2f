/*
 * Turns a coverage mask into soft light or shade. Both effects go through one routine that pads
 * the mask, blurs it and fills it with a colour. A shadow adds a rounded offset and paints with
 * Blend::Over, while a glow stays in place and uses the caller's blend.
 */
#include "artkit/effects.h"

#include <cmath>

namespace keyrain::art {
namespace {

// Room around a mask so the blur can spread without being cut at the mask's edge.
int Spread(float sigma) {
    // Sigma 4 gives 12 + 1 = 13 pixels a side, so a 10x10 mask becomes 36x36.
    return static_cast<int>(std::ceil(sigma * 3)) + 1;
}

void PaintBlurred(Canvas& canvas, const Mask& mask, int x, int y, float sigma, Color color,
                  Blend blend) {
    const int pad = Spread(sigma);
    Mask padded(mask.Width() + 2 * pad, mask.Height() + 2 * pad);
    for (int my = 0; my < mask.Height(); ++my) {
        for (int mx = 0; mx < mask.Width(); ++mx)
            padded.At(mx + pad, my + pad) = mask.At(mx, my);
    }
    padded.Blur(sigma);
    // The mask content starts at (pad, pad), so stepping back by pad puts it at x, y again.
    canvas.FillMask(padded, x - pad, y - pad, color, {.blend = blend});
}

}  // namespace

void CastShadow(Canvas& canvas, const Shape& shape, const Shadow& shadow) {
    // The mask has the canvas's own size, so it is placed at 0, 0.
    const Mask mask = Mask::Of(shape, canvas.Width(), canvas.Height());
    CastShadow(canvas, mask, 0, 0, shadow);
}

void CastShadow(Canvas& canvas, const Mask& mask, int x, int y, const Shadow& shadow) {
    PaintBlurred(canvas, mask, x + static_cast<int>(std::lround(shadow.offset.x)),
                 y + static_cast<int>(std::lround(shadow.offset.y)), shadow.blur, shadow.color,
                 Blend::Over);
}

void Glow(Canvas& canvas, const Shape& shape, float blur, Color color, Blend blend) {
    PaintBlurred(canvas, Mask::Of(shape, canvas.Width(), canvas.Height()), 0, 0, blur, color,
                 blend);
}

}  // namespace keyrain::art
