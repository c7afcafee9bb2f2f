// The application shell: the window (or, headless, an offscreen picture), the
// frame loop, SDL events, and the options every run understands.
//
// Each frame: SDL events are pumped (a quit request ends the loop, Escape is
// "back", pointer events go to the world's Input system and to the event
// hook), the world steps on the clock (real time in a window, exactly 1/60 s
// headless), then it is drawn and presented (headless runs draw only the
// frame a shot needs).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/clock.h"
#include "platform/core/inplace_function.h"
#include "platform/core/result.h"
#include "platform/core/world.h"
#include "platform/device/resources.h"
#include "platform/render/renderer.h"
#include "platform/sdl/sdl_render_backend.h"
#include "platform/text/command_line.h"

namespace keyrain::platform {

struct AppOptions {
    static constexpr int kHeadlessWidth = 720, kHeadlessHeight = 1280;
    static constexpr int kWindowWidth = 450, kWindowHeight = 800;

    bool headless = false;
    std::string shotPath;       // empty: no shot
    double shotAt = 0;          // seconds of simulated time
    std::int64_t frames = 0;    // 0: no limit
    double seconds = 0;         // 0: no limit
    int width = 0, height = 0;  // 0: the default for the mode
    std::int64_t seed = -1;     // -1: fixed when headless, from the clock in a window

    // Declares --headless, --shot, --shot-at, --frames, --seconds, --size, --seed.
    void Declare(CommandLine& cli);
    // Checks how the options combine (e.g. --shot-at without --shot).
    Status Validate(const CommandLine& cli) const;
    int outputWidth() const { return width > 0 ? width : headless ? kHeadlessWidth : kWindowWidth; }
    int outputHeight() const {
        return height > 0 ? height : headless ? kHeadlessHeight : kWindowHeight;
    }
};

class App {
public:
    // Starts SDL and opens the window or the offscreen picture. Resources come
    // from the "assets" folder beside the executable.
    static Result<std::unique_ptr<App>> Create(const AppOptions& options,
                                               const std::string& title = "Keyrain");
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    World& world() { return *world_; }
    Renderer& renderer() { return *renderer_; }
    Resources& resources() { return resources_; }
    RenderAssets& assets() { return *assets_; }
    const AppOptions& options() const { return options_; }

    // Sees every SDL event first; returning true keeps it from the app.
    void SetEventHook(InplaceFunction<bool(const SDL_Event&)> hook) { hook_ = std::move(hook); }
    // Escape (or a phone's back key). The default quits.
    void SetBackHandler(InplaceFunction<void()> back) { back_ = std::move(back); }
    void RequestQuit(int exitCode = 0);

    // Runs until a quit, the --frames / --seconds limit or the shot; returns
    // the process exit code (a shot that cannot be written is 1).
    int Run();

private:
    App(const AppOptions& options, SDL_Window* window, std::unique_ptr<SdlRenderBackend> device);
    void PumpEvents();
    void HandleEvent(const SDL_Event& event);
    int TakeShot();
    bool LimitReached() const;

    AppOptions options_;
    SDL_Window* window_;
    // Destruction runs bottom up: the world (and its objects) first, then the
    // caches, the resources, and the device last.
    std::unique_ptr<SdlRenderBackend> device_;
    Resources resources_;
    std::unique_ptr<RenderAssets> assets_;
    std::unique_ptr<World> world_;
    Renderer* renderer_ = nullptr;
    std::unique_ptr<FrameClock> clock_;
    InplaceFunction<bool(const SDL_Event&)> hook_;
    InplaceFunction<void()> back_;
    std::uint64_t frames_ = 0;
    bool quit_ = false;
    int exitCode_ = 0;
};

}  // namespace keyrain::platform
