// The font rasteriser on SDL_ttf (FreeType): glyphs rendered blended (white,
// coverage in alpha), kerning from the font's tables.
#pragma once

#include "platform/render/font_rasteriser.h"

namespace keyrain::platform {

class SdlFontRasteriser final : public FontRasteriser {
public:
    // Null when SDL_ttf cannot start (reported): fonts then do not load.
    static std::unique_ptr<SdlFontRasteriser> Create();
    ~SdlFontRasteriser() override;
    SdlFontRasteriser(const SdlFontRasteriser&) = delete;
    SdlFontRasteriser& operator=(const SdlFontRasteriser&) = delete;

    // Every font opened here must be closed before the rasteriser goes.
    std::unique_ptr<RasterFont> Open(std::span<const std::uint8_t> bytes, int pixelSize,
                                     std::string& error) override;

private:
    SdlFontRasteriser() = default;
};

}  // namespace keyrain::platform
