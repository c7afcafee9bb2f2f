#include "platform/sdl/sdl_window.h"

#include <SDL.h>

#include "platform/sdl/input_sdl.h"

namespace keyrain::platform {

std::filesystem::path SdlAssetDirectory() {
    if (char* base = SDL_GetBasePath()) {
        std::filesystem::path dir = std::filesystem::path(base) / "assets";
        SDL_free(base);
        return dir;
    }
    return "assets";
}

Result<std::unique_ptr<SdlWindow>> SdlWindow::Open(const AppOptions& options,
                                                   const std::string& title) {
    using R = Result<std::unique_ptr<SdlWindow>>;
    if (options.headless) {
        // No display, no sound card: dummy drivers keep every SDL call working.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0)
        return R::Fail(std::string("cannot start SDL: ") + SDL_GetError());
    std::string error;
    SDL_Window* window = nullptr;
    std::unique_ptr<SdlRenderBackend> device;
    if (options.headless) {
        device = SdlRenderBackend::Offscreen(options.outputWidth(), options.outputHeight(), error);
    } else {
        window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  options.outputWidth(), options.outputHeight(),
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
        if (!window) error = std::string("cannot open a window: ") + SDL_GetError();
        if (window) {
            SDL_SetWindowMinimumSize(window, 180, 320);
            device = SdlRenderBackend::ForWindow(window, /*vsync=*/false, error);
        }
    }
    if (!device) {
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
        return R::Fail(error);
    }
    return std::unique_ptr<SdlWindow>(new SdlWindow(options, window, std::move(device)));
}

SdlWindow::SdlWindow(const AppOptions& options, SDL_Window* window,
                     std::unique_ptr<SdlRenderBackend> device)
    : options_(options), window_(window), device_(std::move(device)) {}

SdlWindow::~SdlWindow() {
    device_.reset();
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
}

void SdlWindow::PumpEvents(AppEvents& events, Input* input) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT:
                events.OnQuit();
                continue;
            case SDL_KEYDOWN: {
                const SDL_Keycode sym = event.key.keysym.sym;
                KeyEvent key;
                key.key = sym == SDLK_ESCAPE    ? KeyEvent::Key::Escape
                          : sym == SDLK_AC_BACK ? KeyEvent::Key::Back
                                                : KeyEvent::Key::Other;
                key.repeat = event.key.repeat != 0;
                events.OnKey(key);
                continue;
            }
            default:
                break;
        }
        if (!input) continue;
        int w = 0, h = 0;
        if (window_)
            SDL_GetWindowSize(window_, &w, &h);
        else
            w = options_.outputWidth(), h = options_.outputHeight();
        FeedSdlEvent(*input, event, {static_cast<float>(w), static_cast<float>(h)});
    }
}

std::filesystem::path SdlWindow::assetDirectory() const {
    return SdlAssetDirectory();
}

std::uint64_t SdlWindow::ClockSeed() const {
    return SDL_GetPerformanceCounter();
}

std::string SdlWindow::LastError() const {
    return SDL_GetError();
}

}  // namespace keyrain::platform
