/*
 * Decodes pictures held in memory into RGBA8 images and saves such images as PNG, both through
 * SDL_image. Decoding goes from bytes to an SDL surface and then through CopyToPixelImage, which
 * settles pixel format and row spacing. Saving copies no pixels beforehand: a surface is laid over
 * the caller's image and written into a file that must already exist, as the open does not create
 * one.
 */
#include "platform/sdl/sdl_image_codec.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace keyrain::platform {

bool CopyToPixelImage(SDL_Surface* surface, PixelImage& out) {
    SDL_Surface* rgba =
        surface ? SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (!rgba) return false;
    out = PixelImage::Filled(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    // Row by row, because SDL may pad its rows: the source steps by the surface's pitch, the
    // target by its own.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(out.rgba.data() + static_cast<std::size_t>(y) * out.pitch(),
                    static_cast<const std::uint8_t*>(rgba->pixels) +
                        static_cast<std::ptrdiff_t>(y) * rgba->pitch,
                    static_cast<std::size_t>(out.pitch()));
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

SdlImageCodec::SdlImageCodec() {
    IMG_Init(IMG_INIT_PNG);
}

SdlImageCodec::~SdlImageCodec() {
    IMG_Quit();
}

Result<PixelImage> SdlImageCodec::Decode(std::span<const std::uint8_t> encoded) {
    SDL_RWops* rw = SDL_RWFromConstMem(encoded.data(), static_cast<int>(encoded.size()));
    // The 1 makes SDL_image close the stream even when decoding fails. A null surface then makes
    // the copy below return false, so one check covers each failed step.
    SDL_Surface* decoded = rw ? IMG_Load_RW(rw, 1) : nullptr;
    PixelImage image;
    const bool copied = CopyToPixelImage(decoded, image);
    if (decoded) SDL_FreeSurface(decoded);
    if (!copied) return Result<PixelImage>::Fail(IMG_GetError());
    return image;
}

Status SdlImageCodec::WritePng(const PixelImage& image, const std::filesystem::path& file) {
    if (!image.valid()) return Status::Fail("no picture to save");
    // SDL only reads the pixels through this surface.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(image.rgba.data()), image.width, image.height, 32, image.pitch(),
        SDL_PIXELFORMAT_RGBA32);
    if (!surface) return Status::Fail(std::string("cannot wrap the picture: ") + SDL_GetError());
    // Into the file that is there, never through a link put in its place.
    const int fd = ::open(file.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    FILE* out = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    if (!out) {
        // A failed fdopen does not take the descriptor over, so it must be closed here.
        if (fd >= 0) ::close(fd);
        SDL_FreeSurface(surface);
        return Status::Fail(std::string("cannot open ") + file.string() + ": " +
                            std::strerror(errno));
    }
    // The stream closes the file (and so the descriptor) when SDL is done with it.
    const bool written = IMG_SavePNG_RW(surface, SDL_RWFromFP(out, SDL_TRUE), 1) == 0;
    SDL_FreeSurface(surface);
    if (!written) return Status::Fail(IMG_GetError());
    return {};
}

}  // namespace keyrain::platform
