/*
 * Renders text into coverage masks with SDL_ttf. The renderer keeps the library started for its
 * lifetime and caches one open font per pixel size. Render holds a mutex while it uses that cache,
 * since the fonts and their outline setting are shared between calls.
 */
#include "artkit/text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <string>

#include "artkit/error.h"
#include "artkit/sdl_handles.h"

namespace keyrain::art {
TextRenderer::TextRenderer(std::filesystem::path fontFile) : fontFile_(std::move(fontFile)) {
    if (TTF_Init() != 0) throw ArtError(std::string("cannot start SDL_ttf: ") + TTF_GetError());
    std::error_code ec;
    if (!std::filesystem::is_regular_file(fontFile_, ec)) {
        // The destructor does not run when a constructor throws, so TTF_Init is balanced here.
        TTF_Quit();
        throw ArtError("font file not found: " + fontFile_.string());
    }
}

TextRenderer::~TextRenderer() {
    // Fonts must be closed before TTF_Quit shuts the library down.
    for (auto& [size, font] : fonts_)
        TTF_CloseFont(font);
    TTF_Quit();
}

// Call with mutex_ held, as Render does. The cache keeps ownership, so callers must not close the
// font.
TTF_Font* TextRenderer::Font(int pixelSize) {
    if (auto it = fonts_.find(pixelSize); it != fonts_.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(fontFile_.c_str(), pixelSize);
    if (font == nullptr) {
        throw ArtError("cannot open font " + fontFile_.string() + ": " + TTF_GetError());
    }
    fonts_.emplace(pixelSize, font);
    return font;
}

Mask TextRenderer::Render(std::string_view utf8, int pixelSize, int outline) {
    if (utf8.empty()) return {};
    const std::lock_guard lock(mutex_);
    TTF_Font* font = Font(pixelSize);
    TTF_SetFontOutline(font, outline);
    // SDL_ttf needs a terminated string, which a string_view does not promise.
    const std::string text(utf8);
    SurfacePtr rendered(TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255}));
    // The outline stays set on the cached font, so it is reset before any throw below.
    TTF_SetFontOutline(font, 0);
    if (!rendered) throw ArtError("cannot render text '" + text + "': " + TTF_GetError());
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(rendered.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) throw ArtError(std::string("cannot convert text surface: ") + SDL_GetError());

    Mask mask(rgba->w, rgba->h);
    SDL_LockSurface(rgba.get());
    const auto* bytes = static_cast<const Uint8*>(rgba->pixels);
    for (int y = 0; y < rgba->h; ++y) {
        const Uint8* row = bytes + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
        // The text is drawn in white, so its shape is carried by alpha, the fourth byte of each
        // pixel.
        for (int x = 0; x < rgba->w; ++x)
            mask.At(x, y) = static_cast<float>(row[x * 4 + 3]) / 255.f;
    }
    SDL_UnlockSurface(rgba.get());
    return mask;
}

}  // namespace keyrain::art
