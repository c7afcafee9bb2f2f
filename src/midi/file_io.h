// Whole-file reads with a size limit, and writes that never leave a half-written file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace keyrain::chart {

inline constexpr std::uintmax_t kMaxInputBytes = 16u << 20;

// Throws Error unless `path` is a regular file of at most kMaxInputBytes that can be read.
std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& path);
std::string ReadTextFile(const std::filesystem::path& path);

// Writes a temporary file next to `path` and renames it into place, so readers see the old
// file or the whole new one. Throws Error (and leaves nothing behind) on failure.
void WriteFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
void WriteFileAtomically(const std::filesystem::path& path, const std::string& text);

}  // namespace keyrain::chart
