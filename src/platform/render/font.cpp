/*
 * Turns a font path, a pixel size and a code point into a rectangle of alpha in a shared texture
 * page. FontCache loads each file once and keeps one face per size; a face rasterises a glyph when
 * first asked for it, crops it to its ink and copies it to the spot the atlas gives. Pages, faces
 * and files are held through unique_ptr, so pointers to them survive growth of their containers.
 */
#include "platform/render/font.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "platform/device/log.h"
#include "platform/device/resources.h"
#include "platform/text/rich_text.h"

namespace keyrain::platform {

namespace {
constexpr int kGlyphPadding = 1;  // keeps linear filtering from bleeding into neighbours
}

GlyphAtlas::Spot GlyphAtlas::Place(int w, int h, int shelfHeight) {
    if (w <= 0 || h <= 0 || w > kPageWidth || h > kMaxPageHeight) return {};
    // The lowest shelf it fits on, so short glyphs leave the tall shelves to tall ones.
    Shelf* best = nullptr;
    for (Shelf& s : shelves_)
        if (s.height >= h && s.x + w <= kPageWidth && (!best || s.height < best->height)) best = &s;
    if (!best) {
        // Glyphs of one face ask for the same shelfHeight and so can share a shelf: a glyph 20
        // tall with a shelfHeight of 34 opens one of 34. The cap cannot go below h, which was
        // checked on entry.
        const int height = std::min(std::max(h, shelfHeight), kMaxPageHeight);
        if (pages_.empty() || pageTop_ + height > pages_.back()->height()) {
            // Pages go 256, 512, 1024 and then stay at 1024. A tall shelf can skip a step: after a
            // page of 256, a height of 600 beats 512 and is rounded up to 1024.
            const int grown = pages_.empty() ? kFirstPageHeight : 2 * pages_.back()->height();
            const int pageHeight = std::min(
                static_cast<int>(std::bit_ceil(static_cast<unsigned>(std::max(grown, height)))),
                kMaxPageHeight);
            pages_.push_back(std::make_unique<Texture>(
                "glyph page #" + std::to_string(pages_.size()),
                PixelImage::Filled(kPageWidth, pageHeight), /*keepPixels=*/true));
            pageTop_ = 0;
        }
        // Older pages get no new shelves, but the loop above still fills the ones they have.
        shelves_.push_back({pages_.back().get(), pageTop_, height, 0});
        pageTop_ += height;
        best = &shelves_.back();
    }
    const Spot spot{best->page, best->x, best->y};
    best->x += w;
    return spot;
}

// The metrics are read through font_, as font has been moved from by then; font_ must stay
// declared ahead of them.
FontFace::FontFace(std::unique_ptr<RasterFont> font, int pixelSize, GlyphAtlas& atlas)
    : font_(std::move(font)),
      pixelSize_(pixelSize),
      ascent_(static_cast<float>(font_->ascent())),
      descent_(static_cast<float>(font_->descent())),
      lineSkip_(static_cast<float>(font_->lineSkip())),
      atlas_(&atlas) {}

// The reference holds for the face's life: ascii_ is part of the face, and unordered_map keeps its
// elements in place on a rehash. A glyph that failed to render is stored too and not tried again.
const Glyph& FontFace::glyph(char32_t c) {
    if (c < 128) {
        if (!asciiReady_[c]) {
            ascii_[c] = Rasterise(c);
            asciiReady_[c] = true;
        }
        return ascii_[c];
    }
    if (auto it = others_.find(c); it != others_.end()) return it->second;
    return others_.emplace(c, Rasterise(c)).first->second;
}

float FontFace::Kerning(char32_t previous, char32_t c) const {
    return static_cast<float>(font_->Kerning(previous, c));
}

Glyph FontFace::Rasterise(char32_t c) {
    Glyph g;
    char32_t shown = c;
    if (!font_->HasGlyph(shown))
        shown = font_->HasGlyph(kReplacementCharacter) ? kReplacementCharacter : U'?';
    GlyphMetrics m;
    if (!font_->Metrics(shown, m)) return g;
    g.advance = static_cast<float>(m.advance);
    PixelImage cell;
    // A failed render keeps the advance, so the glyph still takes up its width.
    if (!font_->Render(shown, cell) || !cell.valid()) return g;

    // The inked part. The rendered cell starts at the line's top (the
    // baseline is `ascent` rows down) and, for a glyph reaching left of the
    // pen, that far left of it.
    const std::uint8_t* src = cell.rgba.data();
    const int pitch = cell.pitch();
    // Starts inside out, so the first inked pixel sets all four bounds. If x1 is still -1
    // afterwards there is no ink, and w and h go unused.
    int x0 = cell.width, y0 = cell.height, x1 = -1, y1 = -1;
    for (int y = 0; y < cell.height; ++y)
        for (int x = 0; x < cell.width; ++x)
            if (src[y * pitch + x * 4 + 3] != 0) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    const int w = x1 - x0 + 1, h = y1 - y0 + 1;
    const int line = static_cast<int>(std::ceil(std::max(lineSkip_, ascent_ + descent_)));
    const GlyphAtlas::Spot spot =
        x1 < 0
            ? GlyphAtlas::Spot{}
            : atlas_->Place(w + 2 * kGlyphPadding, h + 2 * kGlyphPadding, line + 2 * kGlyphPadding);
    if (spot.page) {
        Texture& page = *spot.page;
        PixelImage& dst = *page.pixels();
        const int px = spot.x + kGlyphPadding, py = spot.y + kGlyphPadding;
        for (int y = 0; y < h; ++y) {
            std::uint8_t* row = dst.rgba.data() +
                                static_cast<std::ptrdiff_t>(py + y) * dst.pitch() +
                                std::ptrdiff_t{px} * 4;
            const std::uint8_t* in =
                src + static_cast<std::ptrdiff_t>(y0 + y) * pitch + std::ptrdiff_t{x0} * 4;
            for (int x = 0; x < w; ++x)
                row[x * 4 + 3] = in[x * 4 + 3];  // white: only alpha varies
        }
        page.MarkDirtyRows(py, py + h);
        g.page = &page;
        g.source = {static_cast<float>(px), static_cast<float>(py), static_cast<float>(w),
                    static_cast<float>(h)};
        // With minX at -2 the cell begins two pixels left of the pen, so ink in its first column
        // gives a left of -2. With minX at 0 or more, x0 stands as it is.
        g.left = static_cast<float>(x0 - std::max(0, -m.minX));
        g.top = static_cast<float>(y0);
    }
    return g;
}

// A failure is stored like a success, so it is logged once; setting resources or a rasteriser
// later does not revive a path that has failed.
FontCache::File& FontCache::Load(std::string_view path) {
    if (auto it = files_.find(path); it != files_.end()) return *it->second;
    auto file = std::make_unique<File>();
    if (!rasteriser_) {
        file->failed = true;  // reported where the rasteriser could not start
    } else if (!resources_) {
        Log::Error("font \"" + std::string(path) + "\": no resource folder");
        file->failed = true;
    } else if (auto bytes = resources_->LoadBytes(path); !bytes) {
        Log::Error("font: " + bytes.error());
        file->failed = true;
    } else {
        file->bytes = std::move(bytes.value());
    }
    return *files_.emplace(std::string(path), std::move(file)).first->second;
}

FontFace* FontCache::Get(std::string_view path, int pixelSize) {
    // Clamped before the search, so sizes 600 and 512 share one face.
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    File& file = Load(path);
    if (file.failed) return nullptr;
    for (auto& face : file.faces)
        if (face->pixelSize() == pixelSize) return face.get();
    std::string error;
    std::unique_ptr<RasterFont> font = rasteriser_->Open(file.bytes, pixelSize, error);
    if (!font) {
        Log::Error("font \"" + std::string(path) + "\" cannot be opened: " + error);
        file.failed = true;
        return nullptr;
    }
    file.faces.push_back(std::make_unique<FontFace>(std::move(font), pixelSize, atlas_));
    return file.faces.back().get();
}

}  // namespace keyrain::platform
