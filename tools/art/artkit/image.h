#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "artkit/canvas.h"

namespace keyrain::art {

// 8-bit straight-alpha RGBA, rows top to bottom: what a PNG holds.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

Image ToImage(const Canvas& canvas);
Canvas ToCanvas(const Image& image);

// Writes a PNG through a temporary file renamed into place, so a failed run never
// leaves a truncated picture behind. Throws ArtError.
void SavePng(const Image& image, const std::filesystem::path& file);
Image LoadPng(const std::filesystem::path& file);

}  // namespace keyrain::art
