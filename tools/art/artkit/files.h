#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

namespace keyrain::art {

// Calls write(temporary) to produce the file next to its final place, then renames it
// over `file`. The temporary is removed when write throws. Creates missing folders.
void WriteAtomically(const std::filesystem::path& file,
                     const std::function<void(const std::filesystem::path&)>& write);
void WriteTextFile(const std::filesystem::path& file, std::string_view text);

}  // namespace keyrain::art
