/*
 * Checks the picture and path before creating anything on disk, then has the codec fill a
 * temporary file and commits it.
 */
#include "platform/render/screenshot.h"

#include <string>
#include <system_error>

#include "platform/device/safe_file.h"

namespace keyrain::platform {

Status SavePng(const PixelImage& image, const std::filesystem::path& path, ImageCodec& codec) {
    if (!image.valid()) return Status::Fail("no picture to save");
    if (path.empty() || !path.has_filename())
        return Status::Fail("no file name to save the picture as");
    auto temporary = CreateTemporaryBeside(path);
    if (!temporary) return Status::Fail(temporary.error());
    const Status written = codec.WritePng(image, temporary.value());
    // The temporary exists by now and has to go; the error code keeps a failed removal from
    // throwing, so the caller still gets the codec's error.
    if (!written) {
        std::error_code ec;
        std::filesystem::remove(temporary.value(), ec);
        return Status::Fail("cannot write " + path.string() + ": " + written.error());
    }
    return CommitTemporary(temporary.value(), path);
}

}  // namespace keyrain::platform
