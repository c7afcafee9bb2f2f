// The browser backend's composition root: every service the engine asks a backend for is made
// here, and the frames are handed to the browser's animation frames.
#include <emscripten/emscripten.h>

#include <filesystem>
#include <system_error>

#include "platform/app/backend.h"
#include "platform/app/startup_timeline.h"
#include "platform/audio/audio_recording.h"
#include "platform/device/log.h"
#include "platform/web/stb_codecs.h"
#include "platform/web/web_audio.h"
#include "platform/web/web_http_client.h"
#include "platform/web/web_links.h"
#include "platform/web/web_settings_store.h"
#include "platform/web/web_window.h"

namespace keyrain::platform::backend {

namespace {

// The window the services' device reports its safe area to, and whether its run is headless
// (then many fixed steps go into one animation frame).
WebWindow* openWindow = nullptr;
bool headlessRun = false;

// The page learns how the run ended: its exit code.
EM_JS(void, keyrain_report_end, (int code), {
    console.log("keyrain: exit " + code);
    if (Module.onGameEnd) Module.onGameEnd(code);
});

// What the page may ask the running game (keyrain_query).
std::function<std::string(std::string_view)> queries;

struct Frames {
    std::function<bool()> frame;
    std::function<int()> finish;
};

void Step(void* data) {
    auto* frames = static_cast<Frames*>(data);
    const double start = emscripten_get_now();
    do {
        if (!frames->frame()) {
            emscripten_cancel_main_loop();
            const int code = frames->finish();
            queries = nullptr;
            delete frames;  // the run, with everything it owns
            keyrain_report_end(code);
            return;
        }
    } while (headlessRun && emscripten_get_now() - start < 12);
}

}  // namespace

Result<ServiceSet> CreateServices(const ServiceOptions& options) {
    ServiceSet s = ServiceSet::Recording();
    s.dataDir = options.dataDir;
    if (!options.dataDir.empty()) {
        auto store = WebSettingsStore::Open("keyrain " + options.dataDir.string());
        if (!store) return Result<ServiceSet>::Fail(store.error());
        s.store = std::move(store).value();
    }
    StartupTimeline::Mark("player's store");
    if (options.realAudio) s.audio = WebAudioBackend::Open();
    if (!s.audio) {
        if (options.realAudio)
            Log::Warn("audio: this browser has no Web Audio; sounds are recorded, not played");
        s.audio = std::make_unique<RecordingBackend>(kPlayOnlyHistory);
    }
    StartupTimeline::Mark("audio device");
    s.images = CreateImageCodec();
    s.fonts = CreateFontRasteriser();
    StartupTimeline::Mark("image codec, fonts");
    s.http = std::make_unique<WebHttpClient>();
    s.device = std::make_unique<Device>(std::make_unique<WebLinkOpener>());
    if (openWindow) openWindow->SetSafeAreaTarget(s.device.get());
    return s;
}

Result<std::unique_ptr<Window>> OpenWindow(const AppOptions& options) {
    auto window = WebWindow::Open(options);
    if (!window) return Result<std::unique_ptr<Window>>::Fail(window.error());
    openWindow = window.value().get();
    headlessRun = options.headless;
    return std::unique_ptr<Window>(std::move(window).value());
}

Result<std::filesystem::path> AssetDirectory() {
    std::error_code error;
    if (std::filesystem::is_directory("/assets", error)) return std::filesystem::path("/assets");
    return Result<std::filesystem::path>::Fail(
        "no game content in /assets: the page did not load it");
}

// A name, not a folder: the store's entry in the page's storage is named after it.
std::filesystem::path DefaultDataDirectory() {
    return "/keyrain";
}

std::filesystem::path DefaultStateDirectory() {
    return "/tmp/keyrain";
}

std::optional<int> DriveFrames(std::function<bool()> frame, std::function<int()> finish) {
    // 0: at the browser's own frame rate, on its animation frames.
    emscripten_set_main_loop_arg(Step, new Frames{std::move(frame), std::move(finish)}, 0, false);
    return std::nullopt;
}

void OfferQueries(std::function<std::string(std::string_view)> answer) {
    queries = std::move(answer);
}

std::unique_ptr<ImageCodec> CreateImageCodec() {
    return std::make_unique<StbImageCodec>();
}

std::unique_ptr<FontRasteriser> CreateFontRasteriser() {
    return std::make_unique<StbFontRasteriser>();
}

std::unique_ptr<RenderBackend> CreateOffscreenDevice(int, int, std::string& error) {
    error = "the browser build draws only into its page";
    return nullptr;
}

}  // namespace keyrain::platform::backend

// The page's way to ask: the answer stays valid until the next question.
extern "C" EMSCRIPTEN_KEEPALIVE const char* keyrain_query(const char* query) {
    static std::string answer;
    answer = keyrain::platform::backend::queries ? keyrain::platform::backend::queries(query)
                                                 : "error: no game is running";
    return answer.c_str();
}
