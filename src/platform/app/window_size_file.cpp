/*
 * Keeps a window's size as two whole numbers of text: loading parses and range-checks them, and
 * saving refuses a size below the same minimum before it writes.
 */
#include "platform/app/window_size_file.h"

#include <sstream>
#include <system_error>

#include "platform/device/safe_file.h"

namespace keyrain::platform {

namespace {
constexpr int kMinSide = 100, kMaxSide = 16384;
}

std::optional<Vec2> LoadWindowSize(const std::filesystem::path& file) {
    // Two numbers: a file of more is not ours, and a FIFO in its place must not hang start-up.
    auto text = ReadSmallFile(file, 64);
    if (!text) return std::nullopt;
    std::istringstream in(text.value());
    int w = 0, h = 0;
    if (!(in >> w >> h)) return std::nullopt;
    // Both limits are inclusive: "100 16384" loads, while "99 720" gives nothing.
    if (w < kMinSide || h < kMinSide || w > kMaxSide || h > kMaxSide) return std::nullopt;
    return Vec2{static_cast<float>(w), static_cast<float>(h)};
}

Status SaveWindowSize(const std::filesystem::path& file, Vec2 size) {
    // Refusing here, before any file work, leaves an earlier stored size as it was.
    if (size.x < kMinSide || size.y < kMinSide) return Status::Fail("no window size to keep");
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    // The casts drop fractions, so 1280.7 is written as 1280.
    const std::string text = std::to_string(static_cast<int>(size.x)) + ' ' +
                             std::to_string(static_cast<int>(size.y)) + '\n';
    return WriteFileSafely(file, text);
}

}  // namespace keyrain::platform
