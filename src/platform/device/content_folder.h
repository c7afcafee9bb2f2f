// Where a program's content lives: beside it in a build tree, in the share folder of the
// prefix it was installed into, or in a system data folder.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/core/result.h"

namespace keyrain::platform {

// The folders looked at, in order: `binaryDir`/assets (a build tree), `binaryDir`/../share/`name`
// (an install prefix, wherever it was moved) and `name` in each entry of `xdgDataDirs` (a colon
// list as $XDG_DATA_DIRS gives it; null or empty means /usr/local/share:/usr/share, and relative
// entries are ignored, as the XDG rules say).
std::vector<std::filesystem::path> ContentCandidates(const std::filesystem::path& binaryDir,
                                                     const char* xdgDataDirs,
                                                     std::string_view name);

// The first candidate that is a folder; otherwise a one-line message naming every place looked.
Result<std::filesystem::path> FindContentFolder(const std::filesystem::path& binaryDir,
                                                const char* xdgDataDirs, std::string_view name);

}  // namespace keyrain::platform
