// The image codec on SDL_image: PNG (and whatever else it reads) in, PNG out.
#pragma once

#include "platform/render/image_codec.h"

struct SDL_Surface;

namespace keyrain::platform {

class SdlImageCodec final : public ImageCodec {
public:
    SdlImageCodec();  // SDL_image is counted: each codec balances its own start
    ~SdlImageCodec() override;
    SdlImageCodec(const SdlImageCodec&) = delete;
    SdlImageCodec& operator=(const SdlImageCodec&) = delete;

    Result<PixelImage> Decode(std::span<const std::uint8_t> encoded) override;
    // SDL_image decodes from memory with no shared state, and SDL keeps its error per thread.
    bool DecodesOnAnyThread() const override { return true; }
    Status WritePng(const PixelImage& image, const std::filesystem::path& file) override;
};

// A copy of any surface as RGBA8 (the surface is not freed); false when SDL
// cannot convert it.
bool CopyToPixelImage(SDL_Surface* surface, PixelImage& out);

}  // namespace keyrain::platform
