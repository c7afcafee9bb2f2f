// The desktop window's size between runs: one line "WIDTH HEIGHT" in a file
// of its own in the player's data folder (never in the settings store, whose
// keys are the game's).
#pragma once

#include <filesystem>
#include <optional>

#include "platform/core/math.h"
#include "platform/core/result.h"

namespace keyrain::platform {

inline constexpr const char* kWindowSizeFile = "window-size";

// The size stored there, or nothing when the file is missing, unreadable or
// holds a size no window could have.
std::optional<Vec2> LoadWindowSize(const std::filesystem::path& file);
// Replaces the file (written aside, then renamed over it).
Status SaveWindowSize(const std::filesystem::path& file, Vec2 size);

}  // namespace keyrain::platform
