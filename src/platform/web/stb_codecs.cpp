/*
 * Decodes pictures, writes PNG files and rasterises font glyphs through the stb libraries.
 * Pictures are handled as four-byte RGBA throughout. Opening a font validates its bytes and builds
 * a font object at one fixed pixel size, whose scale turns font units into pixels for all its
 * measurements. Glyph rendering builds on the same metrics, so drawn pixels and reported boxes
 * agree.
 */
#include "platform/web/stb_codecs.h"

#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Weverything"
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#include <stb/stb_truetype.h>
#pragma clang diagnostic pop

#include <algorithm>
#include <climits>
#include <cmath>

namespace keyrain::platform {

Result<PixelImage> StbImageCodec::Decode(std::span<const std::uint8_t> encoded) {
    // The decoder takes its length as an int, hence the upper limit.
    if (encoded.empty() || encoded.size() > INT_MAX)
        return Result<PixelImage>::Fail("not a picture: empty or too large");
    int w = 0, h = 0, channels = 0;
    // The final 4 asks for RGBA whatever the file holds; `channels` receives the file's own count
    // and is not used.
    stbi_uc* pixels = stbi_load_from_memory(encoded.data(), static_cast<int>(encoded.size()), &w,
                                            &h, &channels, 4);
    if (!pixels)
        return Result<PixelImage>::Fail(std::string("cannot decode: ") + stbi_failure_reason());
    PixelImage image;
    image.width = w;
    image.height = h;
    // The cast comes first so the whole product is computed in size_t. The pixels are copied
    // before stb's buffer is released.
    image.rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(pixels);
    return image;
}

Status StbImageCodec::WritePng(const PixelImage& image, const std::filesystem::path& file) {
    if (!image.valid()) return Status::Fail("no picture to write");
    if (!stbi_write_png(file.c_str(), image.width, image.height, 4, image.rgba.data(),
                        image.pitch()))
        return Status::Fail("cannot write " + file.string());
    return {};
}

namespace {

class StbRasterFont final : public RasterFont {
public:
    // Copying the info does not copy the font: stb keeps a pointer to the file's bytes, which must
    // outlive this object. With an em of 2048 units and pixelSize 32, the scale is 1/64.
    StbRasterFont(const stbtt_fontinfo& info, int pixelSize) : info_(info) {
        // The em is pixelSize pixels high, as the desktop's font library sizes it.
        scale_ = stbtt_ScaleForMappingEmToPixels(&info_, static_cast<float>(pixelSize));
        int ascent = 0, descent = 0, gap = 0;
        stbtt_GetFontVMetrics(&info_, &ascent, &descent, &gap);
        // Rounded up so that no part of a row is lost: 1900 units at 1/64 is 29.7, giving 30.
        // stb's descent is negative below the baseline, so it is negated to a positive depth.
        ascent_ = static_cast<int>(std::ceil(ascent * scale_));
        descent_ = static_cast<int>(std::ceil(-descent * scale_));
        // Rounded once from the sum, so it can come out a pixel less than ascent_ + descent_ when
        // the gap is 0.
        lineSkip_ = static_cast<int>(std::ceil((ascent - descent + gap) * scale_));
    }

    int ascent() const override { return ascent_; }
    int descent() const override { return descent_; }
    int lineSkip() const override { return lineSkip_; }
    bool HasGlyph(char32_t c) const override {
        // Glyph index 0 is the font's missing-glyph shape.
        return stbtt_FindGlyphIndex(&info_, static_cast<int>(c)) != 0;
    }
    bool Metrics(char32_t c, GlyphMetrics& m) const override {
        const int glyph = stbtt_FindGlyphIndex(&info_, static_cast<int>(c));
        // Code point 0 is let through, so a caller can ask for the missing-glyph shape by that
        // value.
        if (glyph == 0 && c != 0) return false;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0, advance = 0, bearing = 0;
        stbtt_GetGlyphBitmapBox(&info_, glyph, scale_, scale_, &x0, &y0, &x1, &y1);
        stbtt_GetGlyphHMetrics(&info_, glyph, &advance, &bearing);
        // stb's box has y pointing down from the baseline, and here it points up, so the two edges
        // swap and change sign: y0 = -20, y1 = 5 become minY -5, maxY 20.
        m = {x0, x1, -y1, -y0, static_cast<int>(std::lround(advance * scale_))};
        return true;
    }
    int Kerning(char32_t previous, char32_t c) const override {
        return static_cast<int>(std::lround(
            stbtt_GetCodepointKernAdvance(&info_, static_cast<int>(previous), static_cast<int>(c)) *
            scale_));
    }
    bool Render(char32_t c, PixelImage& out) const override {
        GlyphMetrics m;
        if (!Metrics(c, m)) return false;
        // Widens the image to the left when ink starts before the pen. With minX -2, maxX 10 and
        // advance 9, left is -2, the width is 12 and the ink starts in column 0.
        const int left = std::min(0, m.minX);
        const int width = std::max({m.maxX, m.advance, 1}) - left;
        const int height = std::max(ascent_ + descent_, 1);
        out = PixelImage::Filled(width, height);
        const int w = m.maxX - m.minX, h = m.maxY - m.minY;
        if (w <= 0 || h <= 0) return true;  // a space: nothing inked
        std::vector<unsigned char> coverage(static_cast<std::size_t>(w) * h);
        // The bitmap is exactly the box Metrics measured at the same scale, with rows w bytes
        // apart.
        stbtt_MakeCodepointBitmap(&info_, coverage.data(), w, h, w, scale_, scale_,
                                  static_cast<int>(c));
        // The glyph's box starts minX right of the pen, its top maxY above the baseline.
        const int ox = m.minX - left, oy = ascent_ - m.maxY;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int cx = ox + x, cy = oy + y;
                // Ink beyond the font's line box is cut: with ascent_ 30 and maxY 33, oy is -3 and
                // the first three rows are dropped.
                if (cx < 0 || cy < 0 || cx >= width || cy >= height) continue;
                // White with coverage as alpha, so a tint multiplied in gives the text its colour.
                out.Set(cx, cy, {255, 255, 255, coverage[static_cast<std::size_t>(y) * w + x]});
            }
        return true;
    }

private:
    stbtt_fontinfo info_;
    float scale_ = 1;
    int ascent_ = 0, descent_ = 0, lineSkip_ = 0;
};

}  // namespace

std::unique_ptr<RasterFont> StbFontRasteriser::Open(std::span<const std::uint8_t> bytes,
                                                    int pixelSize, std::string& error) {
    stbtt_fontinfo info;
    // Index 0 picks the first face when the file is a collection. Empty input becomes -1 without
    // being read, and the test below then stops before stbtt_InitFont.
    const int offset = bytes.empty() ? -1 : stbtt_GetFontOffsetForIndex(bytes.data(), 0);
    if (offset < 0 || pixelSize <= 0 || !stbtt_InitFont(&info, bytes.data(), offset)) {
        error = "not a TrueType font";
        return nullptr;
    }
    // The font goes on reading `bytes`, so the caller must keep them alive as long as it.
    return std::make_unique<StbRasterFont>(info, pixelSize);
}

}  // namespace keyrain::platform
