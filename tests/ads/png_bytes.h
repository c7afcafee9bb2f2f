// A picture as the bytes of a PNG file, as a server would send it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/app/backend.h"

namespace keyrain::testing {

// Empty when the codec cannot write it.
inline std::vector<std::uint8_t> PngBytes(int width, int height, platform::Rgba8 color) {
    auto codec = platform::backend::CreateImageCodec();
    const auto file =
        std::filesystem::temp_directory_path() /
        ("keyrain-png-" + std::to_string(width) + "x" + std::to_string(height) + ".png");
    if (!codec->WritePng(platform::PixelImage::Filled(width, height, color), file)) return {};
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    std::filesystem::remove(file);
    return bytes;
}

}  // namespace keyrain::testing
