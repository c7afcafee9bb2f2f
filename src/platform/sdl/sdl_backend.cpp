// The desktop backend's composition root: every service the engine asks a
// backend for is made here, and only here.
#include "platform/app/backend.h"
#include "platform/sdl/audio_mixer.h"
#include "platform/sdl/sdl_font_rasteriser.h"
#include "platform/sdl/sdl_haptics.h"
#include "platform/sdl/sdl_image_codec.h"
#include "platform/sdl/sdl_render_backend.h"
#include "platform/sdl/sdl_window.h"
#include "platform/sdl/sqlite_settings_store.h"

namespace keyrain::platform::backend {

Result<ServiceSet> CreateServices(const ServiceOptions& options) {
    ServiceSet s = ServiceSet::Recording();
    if (!options.dataDir.empty()) {
        auto store = SqliteSettingsStore::Open(options.dataDir / "settings.db");
        if (!store) return Result<ServiceSet>::Fail(store.error());
        s.store = std::move(store).value();
    }
    if (options.realHaptics) s.haptics = std::make_unique<SdlHaptics>();
    if (options.realAudio) s.audio = OpenAudioBackend();
    s.images = CreateImageCodec();
    s.fonts = CreateFontRasteriser();
    return s;
}

Result<std::unique_ptr<Window>> OpenWindow(const AppOptions& options, const std::string& title) {
    auto window = SdlWindow::Open(options, title);
    if (!window) return Result<std::unique_ptr<Window>>::Fail(window.error());
    return std::unique_ptr<Window>(std::move(window).value());
}

std::filesystem::path AssetDirectory() {
    return SdlAssetDirectory();
}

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
