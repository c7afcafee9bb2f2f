// Turning a font file into glyph pictures: the backend supplies the
// rasteriser; FontFace and FontCache (font.h) do the caching and atlas
// packing on top. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/render/pixel_image.h"

namespace keyrain::platform {

// A glyph's box relative to the pen on the baseline, y up, and its advance (pixels).
struct GlyphMetrics {
    int minX = 0, maxX = 0, minY = 0, maxY = 0;
    int advance = 0;
};

// One font file opened at one pixel size.
class RasterFont {
public:
    virtual ~RasterFont() = default;
    // Line metrics in pixels: ascent above the baseline, descent (positive)
    // below it, and the distance between lines.
    virtual int ascent() const = 0;
    virtual int descent() const = 0;
    virtual int lineSkip() const = 0;

    virtual bool HasGlyph(char32_t c) const = 0;
    // False when the font cannot say (the glyph is then not drawn).
    virtual bool Metrics(char32_t c, GlyphMetrics& out) const = 0;
    // Extra space between two glyphs, pixels (usually zero or negative).
    virtual int Kerning(char32_t previous, char32_t c) const = 0;
    // The glyph in white, its coverage in alpha, in a cell whose top row is
    // the line's top and whose left column is min(0, minX) left of the pen.
    // False when it cannot be drawn.
    virtual bool Render(char32_t c, PixelImage& out) const = 0;
};

class FontRasteriser {
public:
    virtual ~FontRasteriser() = default;
    // Opens a font file's bytes at a pixel size; the font reads from `bytes`,
    // which must outlive it. Null, with `error` set, when it cannot be opened.
    virtual std::unique_ptr<RasterFont> Open(std::span<const std::uint8_t> bytes, int pixelSize,
                                             std::string& error) = 0;
};

}  // namespace keyrain::platform
