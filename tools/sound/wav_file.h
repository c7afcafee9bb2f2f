// Writing finished sounds as 16-bit PCM WAV at the game's rate.
#pragma once

#include <filesystem>

#include "audio.h"

namespace keyrain::sound {

// Writes beside the target and renames into place, so a reader never sees half a file.
// Throws std::runtime_error naming the path when the file cannot be written.
void WriteWav(const std::filesystem::path& path, const Audio& audio);

}  // namespace keyrain::sound
