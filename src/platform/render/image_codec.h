// Encoded pictures in and out: the backend supplies the codec (PNG at the
// least); the engine only ever sees RGBA8 pixels. Main thread only, unless
// DecodesOnAnyThread says Decode may run on several threads at once.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

#include "platform/core/result.h"
#include "platform/render/pixel_image.h"

namespace keyrain::platform {

class ImageCodec {
public:
    virtual ~ImageCodec() = default;
    // Decodes a PNG (or any format the backend reads) to RGBA8; the failure
    // says why (damaged, truncated, not a picture).
    virtual Result<PixelImage> Decode(std::span<const std::uint8_t> encoded) = 0;
    virtual bool DecodesOnAnyThread() const { return false; }
    // Writes a valid picture as a PNG file, straight to `file`.
    virtual Status WritePng(const PixelImage& image, const std::filesystem::path& file) = 0;
};

}  // namespace keyrain::platform
