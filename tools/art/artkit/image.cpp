/*
 * Converts between the premultiplied float canvas and 8-bit straight-alpha pixels, and moves those
 * pixels to and from PNG files through SDL_image. Saving wraps the pixel buffer in a surface and
 * writes it through the atomic file helper. Loading converts whatever format was decoded to RGBA
 * bytes and copies them out. Failed SDL calls that are checked here become ArtError with the
 * library's message.
 */
#include "artkit/image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <memory>
#include <string>

#include "artkit/error.h"
#include "artkit/files.h"
#include "artkit/sdl_handles.h"

namespace keyrain::art {
namespace {

std::uint8_t ToByte(float v) {
    // Clamping comes first because a value above 1 would wrap in eight bits: 1.2 scales to 306,
    // which would be stored as 50. Rounding takes 0.5 to 128.
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
}

}  // namespace

Image ToImage(const Canvas& canvas) {
    Image image{canvas.Width(), canvas.Height(), {}};
    // Widening before the multiplication keeps the byte count from overflowing int.
    image.rgba.reserve(static_cast<std::size_t>(image.width) * image.height * 4);
    for (int y = 0; y < canvas.Height(); ++y) {
        for (int x = 0; x < canvas.Width(); ++x) {
            const Color c = Unpremultiply(canvas.At(x, y));
            for (float v : {c.r, c.g, c.b, c.a})
                image.rgba.push_back(ToByte(v));
        }
    }
    return image;
}

// Expects rgba to hold width * height * 4 bytes. Pixel (2, 1) of a picture 5 wide starts at byte
// (5 + 2) * 4 = 28.
Canvas ToCanvas(const Image& image) {
    Canvas canvas(image.width, image.height);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p =
                image.rgba.data() + (static_cast<std::size_t>(y) * image.width + x) * 4;
            canvas.At(x, y) = Premultiply({p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f});
        }
    }
    return canvas;
}

void SavePng(const Image& image, const std::filesystem::path& file) {
    // SDL gets a bare pointer and trusts the given size, so a short buffer would be read past its
    // end.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
        throw ArtError("refusing to write an empty or inconsistent picture to " + file.string());
    }
    // SDL only reads the pixels; the const_cast is for its C signature.
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(image.rgba.data()), image.width, image.height, 32,
        image.width * 4, SDL_PIXELFORMAT_RGBA32));
    if (!surface) throw ArtError(std::string("cannot wrap pixels: ") + SDL_GetError());
    // The surface borrows image.rgba without copying, so the pixels must stay alive until the save
    // is done. Throwing inside the callback lets WriteAtomically remove the temporary; the message
    // names the final file.
    WriteAtomically(file, [&](const std::filesystem::path& temporary) {
        if (IMG_SavePNG(surface.get(), temporary.c_str()) != 0) {
            throw ArtError("cannot write " + file.string() + ": " + IMG_GetError());
        }
    });
}

Image LoadPng(const std::filesystem::path& file) {
    SurfacePtr loaded(IMG_Load(file.c_str()));
    if (!loaded) throw ArtError("cannot read " + file.string() + ": " + IMG_GetError());
    // RGBA32 means bytes in the order R, G, B, A on any byte order, which matches Image.
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba)
        throw ArtError(std::string("cannot convert ") + file.string() + ": " + SDL_GetError());
    Image image{rgba->w, rgba->h, {}};
    image.rgba.resize(static_cast<std::size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba.get());
    for (int y = 0; y < rgba->h; ++y) {
        // A surface row may be padded, so pitch can exceed w * 4. Rows are copied one by one to
        // pack them tightly.
        const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) +
                          static_cast<std::ptrdiff_t>(y) * rgba->pitch;
        std::copy(row, row + static_cast<std::ptrdiff_t>(rgba->w) * 4,
                  image.rgba.begin() + static_cast<std::ptrdiff_t>(y) * rgba->w * 4);
    }
    SDL_UnlockSurface(rgba.get());
    return image;
}

}  // namespace keyrain::art
