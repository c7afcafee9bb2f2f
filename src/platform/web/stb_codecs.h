// Pictures and fonts in the browser build, on the single-file libraries compiled in
// stb_libraries.cpp: PNG in and out, TrueType glyphs in the shape the desktop's give.
#pragma once

#include "platform/render/font_rasteriser.h"
#include "platform/render/image_codec.h"

namespace keyrain::platform {

class StbImageCodec final : public ImageCodec {
public:
    Result<PixelImage> Decode(std::span<const std::uint8_t> encoded) override;
    Status WritePng(const PixelImage& image, const std::filesystem::path& file) override;
};

class StbFontRasteriser final : public FontRasteriser {
public:
    std::unique_ptr<RasterFont> Open(std::span<const std::uint8_t> bytes, int pixelSize,
                                     std::string& error) override;
};

}  // namespace keyrain::platform
