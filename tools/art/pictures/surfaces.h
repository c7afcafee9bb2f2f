#pragma once

#include <cstdint>

#include "artkit/canvas.h"
#include "pictures/style.h"

// The recurring surfaces of the style, drawn at any size so full pictures, sheet icons
// and the shop's miniatures share one look.
namespace keyrain::art {

struct KeyStyle {
    Color top;
    Color bottom;
    Color rim;
    Color floorLight = kClear;  // light rising from the key's lower edge
    float radius = 16;
    float rimWidth = 2.5f;
    float gloss = 0.16f;  // strength of the sheen over the upper part
};

// A glossy key: gradient body, soft sheen from above, thin bright rim.
void DrawKey(Canvas& canvas, const Rect& r, const KeyStyle& style);
// The key a theme's stage uses; scale shrinks corner and rim for miniatures.
KeyStyle StageKey(const StageLook& look, float scale = 1);

// Night sky over r: gradient, glow rising from below, faint lanes, bokeh and rain.
void DrawNightSky(Canvas& canvas, const Rect& r, const StageLook& look, std::uint64_t seed);

struct ButtonColors {
    Color top;
    Color bottom;
    Color lip;  // the darker base that gives the button depth
};
// A pill button filling r; the lowest `lip` units are its base.
void DrawButton(Canvas& canvas, const Rect& r, const ButtonColors& colors, float lip);

// Five-point star, bevelled gold when lit, a dark hollow when not.
void DrawStar(Canvas& canvas, Vec2 centre, float radius, bool lit);
// The coin on its own 96x96 picture, as the play field and rich text both show it.
Canvas CoinPicture();

// A light emblem with a soft shadow under it: icon glyphs and medallion motifs.
void DrawEmblem(Canvas& canvas, const Shape& shape, Color top, Color bottom, Color shadow,
                float depth);

// Rounded tips for the five-point star used all over the kit.
Shape RoundStar(Vec2 centre, float radius);

}  // namespace keyrain::art
