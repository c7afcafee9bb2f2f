/*
 * Judges from device nodes whether a GPU can be present, and from the GL renderer's name whether
 * it draws on the CPU.
 */
#include "platform/sdl/renderer_choice.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <system_error>

namespace keyrain::platform {

bool HasGpuDevice(const std::filesystem::path& dev) {
    std::error_code error;
    if (std::filesystem::exists(dev / "nvidia0", error)) return true;
    // The error code replaces exceptions: a missing or unreadable dri folder skips the loop, and a
    // failed step ends it, both giving false. A node such as renderD128 gives true.
    for (std::filesystem::directory_iterator it(dev / "dri", error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with("renderD")) return true;
    }
    return false;
}

bool IsSoftwareRasteriser(std::string_view glRenderer) {
    std::string lower(glRenderer);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Mesa's (llvmpipe, softpipe, the old swrast and SWR) and Windows' fallback.
    constexpr std::array<std::string_view, 6> kSoftware{
        "llvmpipe", "softpipe", "software rasterizer", "swrast", "swr ", "microsoft basic render"};
    // A match anywhere counts, as drivers add details around the name. The space in "swr " keeps
    // it from matching longer words that begin the same way.
    return std::any_of(kSoftware.begin(), kSoftware.end(), [&](std::string_view word) {
        return lower.find(word) != std::string::npos;
    });
}

}  // namespace keyrain::platform
