// A picture as the bytes of a PNG file, as a server would send it.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/app/backend.h"

namespace keyrain::testing {

// Empty when the codec cannot write it.
inline std::vector<std::uint8_t> PngBytes(int width, int height, platform::Rgba8 color) {
    auto codec = platform::backend::CreateImageCodec();
    // A file of its own: tests run side by side in separate processes.
    char name[] = "/tmp/keyrain-png-XXXXXX.png";
    const int fd = mkstemps(name, 4);
    if (fd < 0) return {};
    close(fd);
    const std::filesystem::path file = name;
    std::vector<std::uint8_t> bytes;
    if (codec->WritePng(platform::PixelImage::Filled(width, height, color), file)) {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::filesystem::remove(file);
    return bytes;
}

}  // namespace keyrain::testing
