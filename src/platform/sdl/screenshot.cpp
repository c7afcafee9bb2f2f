/*
 * Saves an RGBA picture as PNG by writing a temporary file and renaming it over the target, so a
 * failed write leaves an earlier picture in place.
 */
#include "platform/render/screenshot.h"

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <system_error>

namespace keyrain::platform {

Status SavePng(const PixelImage& image, const std::filesystem::path& path) {
    // Four bytes a pixel with no row padding: 2 by 3 pixels need exactly 24 bytes. The cast comes
    // first so that the product is not computed in int.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4)
        return Status::Fail("no picture to save");
    if (path.empty() || !path.has_filename())
        return Status::Fail("no file name to save the picture as");
    // SDL only reads the pixels through this surface.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(image.rgba.data()), image.width, image.height, 32,
        image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return Status::Fail(std::string("cannot wrap the picture: ") + SDL_GetError());
    std::filesystem::path temporary = path;
    // Kept in the target's folder so the rename stays on one file system; the process id keeps two
    // processes apart.
    temporary += ".tmp" + std::to_string(getpid());
    const bool written = IMG_SavePNG(surface, temporary.c_str()) == 0;
    SDL_FreeSurface(surface);
    std::error_code ec;
    if (!written) {
        std::filesystem::remove(temporary, ec);
        return Status::Fail("cannot write " + path.string() + ": " + IMG_GetError());
    }
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        // Taken before the removal, which overwrites `ec`.
        const std::string why = ec.message();
        std::filesystem::remove(temporary, ec);
        return Status::Fail("cannot write " + path.string() + ": " + why);
    }
    return {};
}

}  // namespace keyrain::platform
