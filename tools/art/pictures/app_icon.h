#pragma once

#include <array>
#include <filesystem>

#include "artkit/canvas.h"

namespace keyrain::art {

// The sizes desktops look up in the hicolor icon theme.
inline constexpr std::array<int, 7> kAppIconSizes{16, 32, 48, 64, 128, 256, 512};

// The desktop icon: glowing keys falling down four lanes of a dark rounded square, in the
// logo's colours; drawn large once and shrunk, so every size shows the same picture.
Canvas DrawAppIcon(int size);

// Writes <dir>/<N>x<N>.png for every size of kAppIconSizes.
void WriteAppIcons(const std::filesystem::path& dir);

}  // namespace keyrain::art
