// The desktop backend's composition root: every service the engine asks a
// backend for is made here, and only here.
#include <pwd.h>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/app/backend.h"
#include "platform/app/startup_timeline.h"
#include "platform/audio/audio_recording.h"
#include "platform/core/program_name.h"
#include "platform/sdl/audio_mixer.h"
#include "platform/sdl/curl_http_client.h"
#include "platform/sdl/sdl_font_rasteriser.h"
#include "platform/sdl/sdl_haptics.h"
#include "platform/sdl/sdl_image_codec.h"
#include "platform/sdl/sdl_render_backend.h"
#include "platform/sdl/sdl_window.h"
#include "platform/sdl/sqlite_settings_store.h"

namespace keyrain::platform::backend {

Result<ServiceSet> CreateServices(const ServiceOptions& options) {
#if defined(__GLIBC__)
    // One heap for every thread, set before the audio and loader threads start: the loader
    // threads decode pictures and notes that the main thread keeps and frees, and a heap of
    // their own per thread held some 7 MB of a session's peak that nothing used.
    mallopt(M_ARENA_MAX, 1);
#endif
    ServiceSet s = ServiceSet::Recording();
    s.dataDir = options.dataDir;
    if (!options.dataDir.empty()) {
        auto store = SqliteSettingsStore::Open(options.dataDir / "settings.db");
        if (!store) return Result<ServiceSet>::Fail(store.error());
        s.store = std::move(store).value();
    }
    StartupTimeline::Mark("player's store");
    if (options.realHaptics) s.haptics = std::make_unique<SdlHaptics>();
    if (options.realLinks) s.device = std::make_unique<Device>();  // links go to xdg-open
    // Without a device the game's sounds are only recorded: keep a bounded log, as nothing
    // reads it back.
    s.audio = options.realAudio ? OpenAudioBackend()
                                : std::make_unique<RecordingBackend>(kPlayOnlyHistory);
    StartupTimeline::Mark("audio device");
    s.images = CreateImageCodec();
    s.fonts = CreateFontRasteriser();
    StartupTimeline::Mark("image codec, fonts");
    s.http = std::make_unique<CurlHttpClient>(options.trustedCertificates);
    StartupTimeline::Mark("http client");
    return s;
}

Result<std::unique_ptr<Window>> OpenWindow(const AppOptions& options) {
    auto window = SdlWindow::Open(options);
    if (!window) return Result<std::unique_ptr<Window>>::Fail(window.error());
    return std::unique_ptr<Window>(std::move(window).value());
}

Result<std::filesystem::path> AssetDirectory() {
    return SdlAssetDirectory();
}

namespace {
// $<xdgVariable>/<program>, else ~/<fallback>/<program>. Relative values are to be ignored, as
// the XDG rules say.
std::filesystem::path XdgDirectory(const char* xdgVariable, const char* fallback) {
    if (const char* xdg = std::getenv(xdgVariable); xdg && *xdg == '/')
        return std::filesystem::path(xdg) / ProgramName();
    const char* home = std::getenv("HOME");
    std::string fromPasswd;
    if (!home || *home != '/') {
        passwd entry{};
        passwd* found = nullptr;
        std::vector<char> buffer(16384);
        if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
            found->pw_dir)
            fromPasswd = found->pw_dir;
        home = fromPasswd.c_str();
    }
    if (*home == '/') return std::filesystem::path(home) / fallback / ProgramName();
    // No home at all: the working folder is all there is.
    return std::string(ProgramName()) + "-data";
}
}  // namespace

// $XDG_DATA_HOME/<program>, else ~/.local/share/<program>. Chosen over
// SDL_GetPrefPath, which gives the same place on Linux: this creates nothing
// (opening the store creates the folder) and follows the environment, so
// tests can redirect it.
std::filesystem::path DefaultDataDirectory() {
    return XdgDirectory("XDG_DATA_HOME", ".local/share");
}

// $XDG_STATE_HOME/<program>, else ~/.local/state/<program>.
std::filesystem::path DefaultStateDirectory() {
    return XdgDirectory("XDG_STATE_HOME", ".local/state");
}

std::optional<int> DriveFrames(std::function<bool()> frame, std::function<int()> finish) {
    const std::function<bool()> step = std::move(frame);
    const std::function<int()> end = std::move(finish);
    while (step()) {
    }
    return end();
}

// Nothing asks a desktop window. NOLINTNEXTLINE(performance-unnecessary-value-param)
void OfferQueries(std::function<std::string(std::string_view)>) {}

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
