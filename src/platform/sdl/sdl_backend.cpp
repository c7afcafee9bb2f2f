// The desktop backend's composition root: every service the engine asks a
// backend for is made here.
#include "platform/app/backend.h"
#include "platform/sdl/sdl_font_rasteriser.h"
#include "platform/sdl/sdl_image_codec.h"
#include "platform/sdl/sdl_render_backend.h"

namespace keyrain::platform::backend {

std::unique_ptr<ImageCodec> CreateImageCodec() {
    return std::make_unique<SdlImageCodec>();
}

std::unique_ptr<FontRasteriser> CreateFontRasteriser() {
    return SdlFontRasteriser::Create();
}

std::unique_ptr<RenderBackend> CreateOffscreenDevice(int width, int height, std::string& error) {
    return SdlRenderBackend::Offscreen(width, height, error);
}

}  // namespace keyrain::platform::backend
