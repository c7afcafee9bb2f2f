#include "platform/render/font.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/device/log.h"
#include "platform/device/resources.h"
#include "platform/text/rich_text.h"

namespace keyrain::platform {

namespace {
constexpr int kGlyphPadding = 1;  // keeps linear filtering from bleeding into neighbours
}

FontFace::FontFace(TTF_Font* font, int pixelSize)
    : font_(font),
      pixelSize_(pixelSize),
      ascent_(static_cast<float>(TTF_FontAscent(font))),
      descent_(static_cast<float>(-TTF_FontDescent(font))),
      lineSkip_(static_cast<float>(TTF_FontLineSkip(font))),
      pageSide_(pixelSize <= 48 ? 512 : 1024) {}

FontFace::~FontFace() {
    TTF_CloseFont(font_);
}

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
    return static_cast<float>(TTF_GetFontKerningSizeGlyphs32(font_, previous, c));
}

bool FontFace::Place(int w, int h, int& x, int& y) {
    if (w > pageSide_ || h > pageSide_) return false;
    if (pages_.empty() || shelfX_ + w > pageSide_) {  // next shelf
        shelfY_ += shelfHeight_;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    if (pages_.empty() || shelfY_ + h > pageSide_) {  // next page
        SDL_Surface* s =
            SDL_CreateRGBSurfaceWithFormat(0, pageSide_, pageSide_, 32, SDL_PIXELFORMAT_RGBA32);
        if (!s) return false;
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 0));
        pages_.push_back(std::make_unique<Texture>(
            "font page " + std::to_string(pixelSize_) + "px #" + std::to_string(pages_.size()), s,
            /*keepPixels=*/true));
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
    if (!TTF_GlyphIsProvided32(font_, shown))
        shown = TTF_GlyphIsProvided32(font_, kReplacementCharacter) ? kReplacementCharacter : U'?';
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(font_, shown, &minx, &maxx, &miny, &maxy, &advance) != 0) return g;
    g.advance = static_cast<float>(advance);
    SDL_Surface* rendered = TTF_RenderGlyph32_Blended(font_, shown, SDL_Color{255, 255, 255, 255});
    SDL_Surface* rgba = ConvertToRgba(rendered);
    if (rendered) SDL_FreeSurface(rendered);
    if (!rgba) return g;

    // The inked part. The rendered cell starts at the line's top (the
    // baseline is `ascent` rows down) and, for a glyph reaching left of the
    // pen, that far left of it.
    const auto* src = static_cast<const std::uint8_t*>(rgba->pixels);
    int x0 = rgba->w, y0 = rgba->h, x1 = -1, y1 = -1;
    for (int y = 0; y < rgba->h; ++y)
        for (int x = 0; x < rgba->w; ++x)
            if (src[y * rgba->pitch + x * 4 + 3] != 0) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    int px = 0, py = 0;
    const int w = x1 - x0 + 1, h = y1 - y0 + 1;
    if (x1 >= 0 && Place(w + 2 * kGlyphPadding, h + 2 * kGlyphPadding, px, py)) {
        Texture& page = *pages_.back();
        SDL_Surface* dst = page.pixels();
        px += kGlyphPadding;
        py += kGlyphPadding;
        for (int y = 0; y < h; ++y) {
            auto* row = static_cast<std::uint8_t*>(dst->pixels) +
                        static_cast<std::ptrdiff_t>(py + y) * dst->pitch + std::ptrdiff_t{px} * 4;
            const std::uint8_t* in =
                src + static_cast<std::ptrdiff_t>(y0 + y) * rgba->pitch + std::ptrdiff_t{x0} * 4;
            for (int x = 0; x < w; ++x)
                row[x * 4 + 3] = in[x * 4 + 3];  // white: only alpha varies
        }
        page.MarkDirty();
        g.page = &page;
        g.source = {static_cast<float>(px), static_cast<float>(py), static_cast<float>(w),
                    static_cast<float>(h)};
        g.left = static_cast<float>(x0 - std::max(0, -minx));
        g.top = static_cast<float>(y0);
    }
    SDL_FreeSurface(rgba);
    return g;
}

FontCache::FontCache(const Resources* resources) : resources_(resources) {
    ttfReady_ = TTF_Init() == 0;  // counted: each cache balances its own
    if (!ttfReady_) Log::Error(std::string("fonts unavailable: ") + TTF_GetError());
}

FontCache::~FontCache() {
    files_.clear();  // close every font before the library goes
    if (ttfReady_) TTF_Quit();
}

FontCache::File& FontCache::Load(std::string_view path) {
    if (auto it = files_.find(path); it != files_.end()) return *it->second;
    auto file = std::make_unique<File>();
    if (!ttfReady_) {
        file->failed = true;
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
    SDL_RWops* rw = SDL_RWFromConstMem(file.bytes.data(), static_cast<int>(file.bytes.size()));
    TTF_Font* font = rw ? TTF_OpenFontRW(rw, 1, pixelSize) : nullptr;
    if (!font) {
        Log::Error("font \"" + std::string(path) + "\" cannot be opened: " + TTF_GetError());
        file.failed = true;
        return nullptr;
    }
    file.faces.push_back(std::make_unique<FontFace>(font, pixelSize));
    return file.faces.back().get();
}

}  // namespace keyrain::platform
