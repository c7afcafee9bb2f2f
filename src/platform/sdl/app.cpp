/*
 * Starts SDL, opens a window or an offscreen target, builds the game world on it and runs the
 * frame loop. Create sets up SDL and the device and hands both to the App, whose destructor takes
 * them down again. Each turn of Run handles events, steps the world by the clock's time, then
 * either writes the requested shot and stops or draws the frame. Headless runs use a fixed clock
 * and a fixed default seed, so they don't depend on real time.
 */
#include "platform/sdl/app.h"

#include <SDL_image.h>

#include "platform/device/log.h"
#include "platform/device/random.h"
#include "platform/input/input.h"
#include "platform/render/screenshot.h"
#include "platform/sdl/input_sdl.h"

namespace keyrain::platform {

void AppOptions::Declare(CommandLine& cli) {
    cli.Flag("--headless", "no window and no audio device: draw offscreen, step exactly 1/60 s",
             headless);
    cli.Text("--shot", "PATH", "write the frame at --shot-at as a PNG, then exit", shotPath);
    cli.Number("--shot-at", "SECONDS", "simulated time of the shot (default 0: the first frame)",
               shotAt, 0, 24 * 3600);
    // The lower bounds of 1 here and 1e-6 below keep a given limit above 0, which LimitReached
    // takes as no limit.
    cli.Int("--frames", "N", "stop after N frames", frames, 1, INT64_MAX);
    cli.Number("--seconds", "S", "stop after S seconds of simulated time", seconds, 1e-6,
               24 * 3600);
    cli.Size("--size", "window or offscreen size in pixels (720x1280 headless, 450x800 windowed)",
             width, height);
    cli.Int("--seed", "N", "seed of the game's random numbers", seed, 0, INT64_MAX);
}

Status AppOptions::Validate(const CommandLine& cli) const {
    if (cli.Given("--shot-at") && shotPath.empty())
        return Status::Fail("option --shot-at needs --shot PATH");
    return {};
}

Result<std::unique_ptr<App>> App::Create(const AppOptions& options, const std::string& title) {
    // SDL reads the driver hints while it starts its subsystems, so they have to be set before
    // SDL_Init.
    if (options.headless) {
        // No display, no sound card: dummy drivers keep every SDL call working.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0)
        return Result<std::unique_ptr<App>>::Fail(std::string("cannot start SDL: ") +
                                                  SDL_GetError());
    IMG_Init(IMG_INIT_PNG);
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
    // Both branches report failure as a null device with the reason in error. No App exists yet to
    // clean up, so the window, SDL_image and SDL are closed here, in the reverse order of their
    // start.
    if (!device) {
        if (window) SDL_DestroyWindow(window);
        IMG_Quit();
        SDL_Quit();
        return Result<std::unique_ptr<App>>::Fail(error);
    }
    return std::unique_ptr<App>(new App(options, window, std::move(device)));
}

App::App(const AppOptions& options, SDL_Window* window, std::unique_ptr<SdlRenderBackend> device)
    : options_(options), window_(window), device_(std::move(device)) {
    // SDL allocates this string for the caller, hence the SDL_free. It is null where the platform
    // can't tell, and the assets are then sought relative to the working directory.
    if (char* base = SDL_GetBasePath()) {
        resources_.AddRoot(std::filesystem::path(base) / "assets");
        SDL_free(base);
    } else {
        resources_.AddRoot("assets");
    }
    assets_ = std::make_unique<RenderAssets>(&resources_);
    world_ = std::make_unique<World>();
    world_->services().resources = &resources_;
    assets_->Install(world_->services());
    renderer_ = &world_->system<Renderer>();
    renderer_->SetDevice(device_.get());
    renderer_->UpdateCamera();
    if (options_.headless)
        clock_ = std::make_unique<FixedClock>();
    else
        clock_ = std::make_unique<RealClock>(world_->targetFrameRate());
    // A seed of 0 or more is used as given, so --seed 7 gives 7. Otherwise a headless run takes 1
    // and repeats the same numbers, while a windowed run takes the performance counter and varies.
    const std::uint64_t seed = options_.seed >= 0  ? static_cast<std::uint64_t>(options_.seed)
                               : options_.headless ? 1
                                                   : SDL_GetPerformanceCounter();
    Random::Default().Seed(seed);
}

App::~App() {
    // The order matters: a Texture calls its device when destroyed, so the world and the assets go
    // before the device, the device before its window, and SDL last.
    world_.reset();
    assets_.reset();
    device_.reset();
    if (window_) SDL_DestroyWindow(window_);
    IMG_Quit();
    SDL_Quit();
}

void App::RequestQuit(int exitCode) {
    // Just sets a flag: Run sees it after the event queue is drained, or after the current frame
    // if it is set during a step.
    quit_ = true;
    exitCode_ = exitCode;
}

void App::HandleEvent(const SDL_Event& event) {
    // The hook comes first and can swallow any event by returning true, even SDL_QUIT.
    if (hook_ && hook_(event)) return;
    switch (event.type) {
        case SDL_QUIT:
            RequestQuit(0);
            return;
        case SDL_KEYDOWN:
            // Repeats are ignored, so holding the key down goes back one step rather than several.
            if (!event.key.repeat &&
                (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK)) {
                if (back_)
                    back_();
                else
                    RequestQuit(0);
            }
            // Other key presses stop here too and are not passed on to Input.
            return;
        default:
            break;
    }
    if (auto* input = world_->findSystem<Input>()) {
        int w = 0, h = 0;
        if (window_)
            SDL_GetWindowSize(window_, &w, &h);
        else
            w = options_.outputWidth(), h = options_.outputHeight();
        FeedSdlEvent(*input, event, {static_cast<float>(w), static_cast<float>(h)});
    }
}

void App::PumpEvents() {
    // The camera first, so pointer positions map with this frame's window size.
    renderer_->UpdateCamera();
    if (auto* input = world_->findSystem<Input>()) input->camera() = renderer_->camera();
    SDL_Event event;
    while (SDL_PollEvent(&event))
        HandleEvent(event);
}

bool App::LimitReached() const {
    if (options_.frames > 0 && frames_ >= static_cast<std::uint64_t>(options_.frames)) return true;
    // The small tolerance absorbs rounding: sixty steps of 1/60 s may add up to just under 1, and
    // --seconds 1 would then run a frame too many.
    return options_.seconds > 0 && world_->time() >= options_.seconds - 1e-9;
}

int App::TakeShot() {
    PixelImage image;
    // Draws at the size from the options, whatever size the window has been dragged to since.
    if (!renderer_->Capture(options_.outputWidth(), options_.outputHeight(), image)) {
        Log::Error("shot: cannot draw offscreen: " + std::string(SDL_GetError()));
        return 1;
    }
    if (Status s = SavePng(image, options_.shotPath); !s) {
        Log::Error("shot: " + s.error());
        return 1;
    }
    Log::Info("shot: wrote " + options_.shotPath);
    return 0;
}

int App::Run() {
    // Null in a headless run, whose fixed clock has no frame rate to follow.
    auto* realClock = dynamic_cast<RealClock*>(clock_.get());
    while (!quit_) {
        PumpEvents();
        if (quit_) break;
        if (realClock) realClock->SetTargetFrameRate(world_->targetFrameRate());
        world_->Step(clock_->NextFrame());
        ++frames_;
        // Tested after the step, so --shot-at 0 takes the first frame, and 0.05 at 1/60 s per step
        // takes the third. The loop ends with the shot, and its result becomes the exit code.
        if (!options_.shotPath.empty() && world_->time() >= options_.shotAt - 1e-9) {
            exitCode_ = TakeShot();
            break;
        }
        if (!options_.headless) {
            world_->Render();
            device_->Present();
        }
        // Checked once the frame is complete, so --frames 1 still steps one whole frame.
        if (LimitReached()) break;
    }
    return exitCode_;
}

}  // namespace keyrain::platform
