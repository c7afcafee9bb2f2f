/*
 * Builds an ordered list of places where content may lie, then tests them against the disk.
 * ContentCandidates works on path text alone and touches no file; FindContentFolder walks its list
 * and returns at the first folder, so the order decides which one wins.
 */
#include "platform/device/content_folder.h"

#include <string>
#include <system_error>

namespace keyrain::platform {

std::vector<std::filesystem::path> ContentCandidates(const std::filesystem::path& binaryDir,
                                                     const char* xdgDataDirs,
                                                     std::string_view name) {
    std::vector<std::filesystem::path> found;
    if (!binaryDir.empty()) {
        found.push_back((binaryDir / "assets").lexically_normal());
        // Normalising matters for the duplicate test below: /usr/bin gives /usr/share/NAME here,
        // which equals the default list's second entry and is then added once.
        found.push_back((binaryDir / ".." / "share" / name).lexically_normal());
    }
    const std::string_view dirs =
        xdgDataDirs && *xdgDataDirs ? xdgDataDirs : "/usr/local/share:/usr/share";
    // For "/a:/b" (size 5) start goes 0, 3, 6 and the loop ends; an empty entry, as after a
    // trailing colon, is skipped.
    for (std::size_t start = 0; start <= dirs.size();) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string_view::npos) end = dirs.size();
        const std::string_view entry = dirs.substr(start, end - start);
        if (!entry.empty() && entry.front() == '/') {
            std::filesystem::path dir = (std::filesystem::path(entry) / name).lexically_normal();
            bool seen = false;
            for (const std::filesystem::path& f : found)
                seen = seen || f == dir;
            if (!seen) found.push_back(std::move(dir));
        }
        start = end + 1;
    }
    return found;
}

Result<std::filesystem::path> FindContentFolder(const std::filesystem::path& binaryDir,
                                                const char* xdgDataDirs, std::string_view name) {
    const std::vector<std::filesystem::path> candidates =
        ContentCandidates(binaryDir, xdgDataDirs, name);
    std::string looked;
    for (const std::filesystem::path& dir : candidates) {
        // With an error code, a missing or unreadable path counts as no folder instead of
        // throwing.
        std::error_code ec;
        if (std::filesystem::is_directory(dir, ec)) return dir;
        looked += (looked.empty() ? "" : ", ") + dir.string();
    }
    return Result<std::filesystem::path>::Fail("no content folder found (looked in " + looked +
                                               ")");
}

}  // namespace keyrain::platform
