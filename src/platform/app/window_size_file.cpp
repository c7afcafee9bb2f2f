/*
 * Reads and writes the window size as two whole numbers, treating a malformed or out-of-range file
 * as no size at all.
 */
#include "platform/app/window_size_file.h"

#include <fstream>
#include <system_error>

namespace keyrain::platform {

namespace {
constexpr int kMinSide = 100, kMaxSide = 16384;
}

std::optional<Vec2> LoadWindowSize(const std::filesystem::path& file) {
    std::ifstream in(file);
    int w = 0, h = 0;
    if (!(in >> w >> h)) return std::nullopt;
    if (w < kMinSide || h < kMinSide || w > kMaxSide || h > kMaxSide) return std::nullopt;
    return Vec2{static_cast<float>(w), static_cast<float>(h)};
}

Status SaveWindowSize(const std::filesystem::path& file, Vec2 size) {
    // Refusing a tiny or zero size, as a window reports when it has none, leaves the last good
    // file in place.
    if (size.x < kMinSide || size.y < kMinSide) return Status::Fail("no window size to keep");
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    // The temporary file sits in the same folder, so the rename stays within one file system.
    std::filesystem::path temporary = file;
    temporary += ".tmp";
    {
        // The inner scope closes the stream before the file is renamed.
        std::ofstream out(temporary, std::ios::trunc);
        out << static_cast<int>(size.x) << ' ' << static_cast<int>(size.y) << '\n';
        if (!out.flush()) return Status::Fail("cannot write " + temporary.string());
    }
    std::filesystem::rename(temporary, file, ec);
    if (ec) return Status::Fail("cannot write " + file.string() + ": " + ec.message());
    return {};
}

}  // namespace keyrain::platform
