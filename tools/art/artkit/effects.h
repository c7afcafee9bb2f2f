#pragma once

#include "artkit/canvas.h"

namespace keyrain::art {

struct Shadow {
    Vec2 offset;
    float blur = 4;  // Gaussian sigma
    Color color;
};

// Paints a blurred copy of the coverage, moved by the offset, in the shadow colour.
void CastShadow(Canvas& canvas, const Shape& shape, const Shadow& shadow);
void CastShadow(Canvas& canvas, const Mask& mask, int x, int y, const Shadow& shadow);

// Soft light around a shape; added by default so glows brighten what lies below.
void Glow(Canvas& canvas, const Shape& shape, float blur, Color color, Blend blend = Blend::Add);

}  // namespace keyrain::art
