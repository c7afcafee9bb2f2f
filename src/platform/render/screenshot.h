// Writing a captured frame as a PNG file.
#pragma once

#include <filesystem>

#include "platform/core/result.h"
#include "platform/render/image_codec.h"
#include "platform/render/pixel_image.h"

namespace keyrain::platform {

// Writes the picture as PNG through the codec. The file appears complete or
// not at all: it is written beside the target under a temporary name and then
// renamed.
Status SavePng(const PixelImage& image, const std::filesystem::path& path, ImageCodec& codec);

}  // namespace keyrain::platform
