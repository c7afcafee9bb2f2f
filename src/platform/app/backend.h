// The entry points every backend folder defines: the desktop build links
// sdl/, a phone or web build links its own folder instead. Nothing else in
// the engine or the game names a backend. Ownership passes to the caller.
#pragma once

#include <memory>
#include <string>

#include "platform/render/font_rasteriser.h"
#include "platform/render/image_codec.h"
#include "platform/render/render_backend.h"

namespace keyrain::platform::backend {

std::unique_ptr<ImageCodec> CreateImageCodec();
// Null when the font library cannot start (reported): labels then draw nothing.
std::unique_ptr<FontRasteriser> CreateFontRasteriser();
// A device drawing into a width x height picture in memory, needing no
// display (tests, benchmarks). Null with `error` set when it cannot start.
std::unique_ptr<RenderBackend> CreateOffscreenDevice(int width, int height, std::string& error);

}  // namespace keyrain::platform::backend
