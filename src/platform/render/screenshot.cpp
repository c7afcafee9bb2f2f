/*
 * Saves a picture through a temporary file and a rename; when either step fails, the temporary
 * file is removed and the status names the target.
 */
#include "platform/render/screenshot.h"

#include <unistd.h>

#include <string>
#include <system_error>

namespace keyrain::platform {

Status SavePng(const PixelImage& image, const std::filesystem::path& path, ImageCodec& codec) {
    if (!image.valid()) return Status::Fail("no picture to save");
    if (path.empty() || !path.has_filename())
        return Status::Fail("no file name to save the picture as");
    std::filesystem::path temporary = path;
    // The process id keeps two processes that save to one target out of each other's temporary
    // file.
    temporary += ".tmp" + std::to_string(getpid());
    const Status written = codec.WritePng(image, temporary);
    std::error_code ec;
    if (!written) {
        std::filesystem::remove(temporary, ec);
        return Status::Fail("cannot write " + path.string() + ": " + written.error());
    }
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        // Read before the cleanup, which overwrites ec.
        const std::string why = ec.message();
        std::filesystem::remove(temporary, ec);
        return Status::Fail("cannot write " + path.string() + ": " + why);
    }
    return {};
}

}  // namespace keyrain::platform
