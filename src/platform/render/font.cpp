#include "platform/render/font.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/device/log.h"
#include "platform/device/resources.h"
#include "platform/text/rich_text.h"

namespace keyrain::platform {

namespace {
constexpr int kGlyphPadding = 1;  // keeps linear filtering from bleeding into neighbours
}

FontFace::FontFace(std::unique_ptr<RasterFont> font, int pixelSize)
    : font_(std::move(font)),
      pixelSize_(pixelSize),
      ascent_(static_cast<float>(font_->ascent())),
      descent_(static_cast<float>(font_->descent())),
      lineSkip_(static_cast<float>(font_->lineSkip())),
      pageSide_(pixelSize <= 48 ? 512 : 1024) {}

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

bool FontFace::Place(int w, int h, int& x, int& y) {
    if (w > pageSide_ || h > pageSide_) return false;
    if (pages_.empty() || shelfX_ + w > pageSide_) {  // next shelf
        shelfY_ += shelfHeight_;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    if (pages_.empty() || shelfY_ + h > pages_.back()->height()) {  // next page
        // Most faces only ever hold a line's worth of glyphs, and every page is
        // kept twice (pixels to grow, the device's copy): pages start a few
        // lines tall and each new one doubles, as a glyph never moves once its
        // text is laid out. Sides stay powers of two, so texture coordinates
        // of whole pixels are exact.
        const int grown =
            pages_.empty() ? 4 * (pixelSize_ + 2 * kGlyphPadding) : 2 * pages_.back()->height();
        const int height = std::min(
            static_cast<int>(std::bit_ceil(static_cast<unsigned>(std::max(grown, h)))), pageSide_);
        pages_.push_back(std::make_unique<Texture>(
            "font page " + std::to_string(pixelSize_) + "px #" + std::to_string(pages_.size()),
            PixelImage::Filled(pageSide_, height), /*keepPixels=*/true));
        shelfX_ = shelfY_ = shelfHeight_ = 0;
    }
    x = shelfX_;
    y = shelfY_;
    shelfX_ += w;
    shelfHeight_ = std::max(shelfHeight_, h);
    return true;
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
    if (!font_->Render(shown, cell) || !cell.valid()) return g;

    // The inked part. The rendered cell starts at the line's top (the
    // baseline is `ascent` rows down) and, for a glyph reaching left of the
    // pen, that far left of it.
    const std::uint8_t* src = cell.rgba.data();
    const int pitch = cell.pitch();
    int x0 = cell.width, y0 = cell.height, x1 = -1, y1 = -1;
    for (int y = 0; y < cell.height; ++y)
        for (int x = 0; x < cell.width; ++x)
            if (src[y * pitch + x * 4 + 3] != 0) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    int px = 0, py = 0;
    const int w = x1 - x0 + 1, h = y1 - y0 + 1;
    if (x1 >= 0 && Place(w + 2 * kGlyphPadding, h + 2 * kGlyphPadding, px, py)) {
        Texture& page = *pages_.back();
        PixelImage& dst = *page.pixels();
        px += kGlyphPadding;
        py += kGlyphPadding;
        for (int y = 0; y < h; ++y) {
            std::uint8_t* row = dst.rgba.data() +
                                static_cast<std::ptrdiff_t>(py + y) * dst.pitch() +
                                std::ptrdiff_t{px} * 4;
            const std::uint8_t* in =
                src + static_cast<std::ptrdiff_t>(y0 + y) * pitch + std::ptrdiff_t{x0} * 4;
            for (int x = 0; x < w; ++x)
                row[x * 4 + 3] = in[x * 4 + 3];  // white: only alpha varies
        }
        page.MarkDirty();
        g.page = &page;
        g.source = {static_cast<float>(px), static_cast<float>(py), static_cast<float>(w),
                    static_cast<float>(h)};
        g.left = static_cast<float>(x0 - std::max(0, -m.minX));
        g.top = static_cast<float>(y0);
    }
    return g;
}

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
    file.faces.push_back(std::make_unique<FontFace>(std::move(font), pixelSize));
    return file.faces.back().get();
}

}  // namespace keyrain::platform
