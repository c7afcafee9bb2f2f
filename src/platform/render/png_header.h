// The size a PNG says it has, read from its header alone, so a picture from
// outside can be refused for its size before anything is decoded.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace keyrain::platform {

struct PngSize {
    std::uint32_t width = 0, height = 0;
};

// The header's width and height; none when the bytes do not begin with a PNG
// signature and its IHDR chunk.
inline std::optional<PngSize> ReadPngSize(std::span<const std::uint8_t> bytes) {
    constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    constexpr std::uint8_t kIhdr[] = {0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    if (bytes.size() < 24) return std::nullopt;
    for (std::size_t i = 0; i < 8; ++i)
        if (bytes[i] != kSignature[i] || bytes[8 + i] != kIhdr[i]) return std::nullopt;
    const auto be32 = [&](std::size_t at) {
        return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
               std::uint32_t{bytes[at + 2]} << 8 | std::uint32_t{bytes[at + 3]};
    };
    return PngSize{be32(16), be32(20)};
}

// The largest picture the game decodes, from any source: 4096 pixels a side and 16 Mpx in all
// (64 MiB of RGBA). The game's own art is far smaller.
inline constexpr std::uint32_t kMaxPictureSide = 4096;
inline constexpr std::uint64_t kMaxPicturePixels = std::uint64_t{1} << 24;

// Why these bytes may not be decoded (not a PNG, no pixels, or past the cap), from the header
// alone; empty when they may.
inline std::string PictureSizeFault(std::span<const std::uint8_t> bytes) {
    const std::optional<PngSize> size = ReadPngSize(bytes);
    if (!size) return "not a PNG picture";
    if (size->width == 0 || size->height == 0 || size->width > kMaxPictureSide ||
        size->height > kMaxPictureSide ||
        std::uint64_t{size->width} * size->height > kMaxPicturePixels)
        return std::to_string(size->width) + " x " + std::to_string(size->height) +
               " pixels, more than the " + std::to_string(kMaxPictureSide) + " x " +
               std::to_string(kMaxPictureSide) + " a picture may have";
    return {};
}

}  // namespace keyrain::platform
