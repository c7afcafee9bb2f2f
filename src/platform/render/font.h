// Fonts for labels: one TrueType file per resource path, opened at each pixel
// size labels ask for, with its glyphs rasterised once into atlas pages (white
// with alpha, tinted when drawn) that every face of the cache shares.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/render/font_rasteriser.h"
#include "platform/render/texture.h"

namespace keyrain::platform {

struct Glyph {
    Texture* page = nullptr;  // null: nothing to draw (a space)
    Rect source;              // pixels in the page, top-left origin
    float left = 0;           // bitmap's left edge after the pen position, pixels
    float top = 0;            // bitmap's top edge below the line's top, pixels
    float advance = 0;        // pixels
};

// Glyph pages shared by many faces: most faces only ever hold a line's worth
// of glyphs, and every page is kept twice (its pixels, to add glyphs to, and
// the device's copy). Glyphs go on shelves as tall as a line of their face;
// the first page is a few lines tall and each new one doubles. A glyph never
// moves once placed, as text laid out on it points into its page.
class GlyphAtlas {
public:
    static constexpr int kPageWidth = 1024;
    static constexpr int kFirstPageHeight = 256;
    static constexpr int kMaxPageHeight = 1024;

    struct Spot {
        Texture* page = nullptr;  // null: no room (the glyph is too large)
        int x = 0, y = 0;
    };
    // Room for a w x h glyph, on a shelf at least `shelfHeight` tall if one
    // must be opened.
    Spot Place(int w, int h, int shelfHeight);

private:
    struct Shelf {
        Texture* page;
        int y, height, x;
    };
    std::vector<std::unique_ptr<Texture>> pages_;
    std::vector<Shelf> shelves_;
    int pageTop_ = 0;  // the last page's first row without a shelf
};

// One font at one pixel size.
class FontFace {
public:
    // The atlas must outlive the face.
    FontFace(std::unique_ptr<RasterFont> font, int pixelSize, GlyphAtlas& atlas);
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    int pixelSize() const { return pixelSize_; }
    // Line metrics in pixels; descent is positive (below the baseline).
    float ascent() const { return ascent_; }
    float descent() const { return descent_; }
    float lineSkip() const { return lineSkip_; }

    // The glyph of a code point, rasterised on first use. A code point the
    // font lacks shows U+FFFD (or '?').
    const Glyph& glyph(char32_t c);
    float Kerning(char32_t previous, char32_t c) const;

private:
    Glyph Rasterise(char32_t c);

    std::unique_ptr<RasterFont> font_;
    int pixelSize_;
    float ascent_, descent_, lineSkip_;
    std::array<Glyph, 128> ascii_{};
    std::array<bool, 128> asciiReady_{};
    std::unordered_map<char32_t, Glyph> others_;
    GlyphAtlas* atlas_;
};

class FontCache {
public:
    static constexpr int kMaxPixelSize = 512;

    // Without a rasteriser no font loads (labels then draw nothing). The
    // rasteriser must outlive the cache.
    explicit FontCache(const Resources* resources = nullptr, FontRasteriser* rasteriser = nullptr)
        : resources_(resources), rasteriser_(rasteriser) {}
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;
    void SetResources(const Resources* resources) { resources_ = resources; }
    void SetRasteriser(FontRasteriser* rasteriser) { rasteriser_ = rasteriser; }
    FontRasteriser* rasteriser() const { return rasteriser_; }

    // The font at a resource path ("Fonts/DejaVuSans.ttf") at a pixel size
    // (clamped to 1..kMaxPixelSize); null when it cannot be loaded (reported once).
    FontFace* Get(std::string_view path, int pixelSize);

private:
    struct File {
        std::vector<std::uint8_t> bytes;  // the faces read from this while they live
        std::vector<std::unique_ptr<FontFace>> faces;
        bool failed = false;
    };
    File& Load(std::string_view path);

    const Resources* resources_;
    FontRasteriser* rasteriser_;
    GlyphAtlas atlas_;  // before the faces: they draw into it until they go
    StringMap<std::unique_ptr<File>> files_;
};

}  // namespace keyrain::platform
