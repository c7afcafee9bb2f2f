// Writing a captured frame as a PNG file.
#pragma once

#include <filesystem>

#include "platform/core/result.h"
#include "platform/render/render_backend.h"

namespace keyrain::platform {

// Writes the picture as PNG. The file appears complete or not at all: it is
// written beside the target under a temporary name and then renamed.
Status SavePng(const PixelImage& image, const std::filesystem::path& path);

}  // namespace keyrain::platform
