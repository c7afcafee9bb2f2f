// Small files the game keeps for itself (the window's size, screenshots) written and read so
// that nothing planted in their place can redirect, hang or swell them: a link never followed,
// a FIFO or device never read, a file read only up to a bound, and a write that reaches the disk
// whole before it takes the file's name.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/core/result.h"

namespace keyrain::platform {

// The whole of a regular file of at most `maxBytes`; anything else (a FIFO, a device, a folder,
// a larger file) is refused with a message and not read.
Result<std::string> ReadSmallFile(const std::filesystem::path& file, std::size_t maxBytes);

// A new, empty temporary beside `file` ("FILE.tmp-XXXXXX", mode 0600), created exclusively, so
// no link or file already there is ever opened; the caller fills it and commits or removes it.
Result<std::filesystem::path> CreateTemporaryBeside(const std::filesystem::path& file);

// Syncs `temporary` to the disk and renames it to `file` (which it replaces whole), then syncs
// the folder, so that a crash leaves the old file or the new one and never a part. On failure
// the temporary is removed.
Status CommitTemporary(const std::filesystem::path& temporary, const std::filesystem::path& file);

// `bytes` as the whole of `file`, through a temporary and CommitTemporary.
Status WriteFileSafely(const std::filesystem::path& file, std::string_view bytes);

}  // namespace keyrain::platform
