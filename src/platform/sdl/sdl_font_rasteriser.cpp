/*
 * Opens fonts from memory with SDL_ttf and answers glyph queries on them. Create starts SDL_ttf
 * and yields an object only if that worked, so the destructor's TTF_Quit has a start to match.
 * Open wraps a loaded font in an SdlRasterFont, which owns it and closes it on destruction.
 */
#include "platform/sdl/sdl_font_rasteriser.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include "platform/device/log.h"
#include "platform/sdl/sdl_image_codec.h"

namespace keyrain::platform {

namespace {

class SdlRasterFont final : public RasterFont {
public:
    explicit SdlRasterFont(TTF_Font* font) : font_(font) {}
    ~SdlRasterFont() override { TTF_CloseFont(font_); }
    SdlRasterFont(const SdlRasterFont&) = delete;
    SdlRasterFont& operator=(const SdlRasterFont&) = delete;

    int ascent() const override { return TTF_FontAscent(font_); }
    // SDL_ttf gives the descent as a negative offset below the baseline; it is negated, so -5 is
    // reported as 5.
    int descent() const override { return -TTF_FontDescent(font_); }
    int lineSkip() const override { return TTF_FontLineSkip(font_); }
    bool HasGlyph(char32_t c) const override { return TTF_GlyphIsProvided32(font_, c) != 0; }
    bool Metrics(char32_t c, GlyphMetrics& m) const override {
        return TTF_GlyphMetrics32(font_, c, &m.minX, &m.maxX, &m.minY, &m.maxY, &m.advance) == 0;
    }
    int Kerning(char32_t previous, char32_t c) const override {
        return TTF_GetFontKerningSizeGlyphs32(font_, previous, c);
    }
    bool Render(char32_t c, PixelImage& out) const override {
        SDL_Surface* rendered = TTF_RenderGlyph32_Blended(font_, c, SDL_Color{255, 255, 255, 255});
        // A failed render passes null on, which CopyToPixelImage answers with false.
        const bool copied = CopyToPixelImage(rendered, out);
        if (rendered) SDL_FreeSurface(rendered);
        return copied;
    }

private:
    TTF_Font* font_;
};

}  // namespace

std::unique_ptr<SdlFontRasteriser> SdlFontRasteriser::Create() {
    if (TTF_Init() != 0) {  // counted: each rasteriser balances its own
        Log::Error(std::string("fonts unavailable: ") + TTF_GetError());
        return nullptr;
    }
    // The constructor is private, out of make_unique's reach.
    return std::unique_ptr<SdlFontRasteriser>(new SdlFontRasteriser());
}

SdlFontRasteriser::~SdlFontRasteriser() {
    TTF_Quit();
}

std::unique_ptr<RasterFont> SdlFontRasteriser::Open(std::span<const std::uint8_t> bytes,
                                                    int pixelSize, std::string& error) {
    // The stream refers to `bytes` without copying them, and SDL_ttf reads glyphs from it as they
    // are needed, so the caller must keep the bytes alive as long as the font.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 hands the stream to SDL_ttf, which closes it with the font, or at once when opening
    // fails.
    TTF_Font* font = rw ? TTF_OpenFontRW(rw, 1, pixelSize) : nullptr;
    if (!font) {
        error = TTF_GetError();
        return nullptr;
    }
    return std::make_unique<SdlRasterFont>(font);
}

}  // namespace keyrain::platform
