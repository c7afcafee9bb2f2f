/*
 * Joins the window, world, renderer, input and clock, and runs the game one frame at a time. The
 * constructor builds these in order of dependence; Run then calls BeginFrames once and Frame until
 * it returns false. A frame waits on the clock, takes the window's events, steps the world, draws
 * and presents, then records how long the work took. Quitting goes through quit_ and exitCode_,
 * which callbacks set and Frame tests between its stages. Headless runs take the same path with a
 * fixed clock and, unless asked, no drawing.
 */
#include "platform/app/app.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "platform/app/startup_timeline.h"
#include "platform/app/systems.h"
#include "platform/app/window_size_file.h"
#include "platform/audio/audio.h"
#include "platform/core/portable.h"
#include "platform/device/log.h"
#include "platform/input/input.h"
#include "platform/render/image.h"
#include "platform/render/screenshot.h"

namespace keyrain::platform {

// The lower bounds keep 0 out of --frames and --seconds, since LimitReached reads 0 as no limit. A
// negative seed cannot be given either, as the constructor takes it to mean that none was chosen.
void AppOptions::Declare(CommandLine& cli) {
    cli.Flag("--headless", "no window and no audio device: draw offscreen, step exactly 1/60 s",
             headless);
    cli.Text("--shot", "PATH", "write the frame at --shot-at as a PNG, then exit", shotPath);
    cli.Number("--shot-at", "SECONDS", "simulated time of the shot (default 0: the first frame)",
               shotAt, 0, 24 * 3600);
    cli.Int("--frames", "N", "stop after N frames", frames, 1, INT64_MAX);
    cli.Number("--seconds", "S", "stop after S seconds of simulated time", seconds, 1e-6,
               24 * 3600);
    cli.Size("--size", "window or offscreen size in pixels (720x1280 headless, 450x800 windowed)",
             width, height);
    cli.Int("--seed", "N", "seed of the game's random numbers", seed, 0, INT64_MAX);
}

// Asks whether the option was given, not what it holds, because 0 is a valid time for a shot.
Status AppOptions::Validate(const CommandLine& cli) const {
    if (cli.Given("--shot-at") && shotPath.empty())
        return Status::Fail("option --shot-at needs --shot PATH");
    return {};
}

// The asset directory is read through window_, the member, as the parameter has been moved from by
// then. Members are initialised in declaration order, so window_ has to be declared before
// assetDirectory_.
App::App(const AppOptions& options, std::unique_ptr<Window> window, ServiceSet services)
    : options_(options),
      services_(std::move(services)),
      window_(std::move(window)),
      assetDirectory_(window_->assetDirectory()) {
    resources_.AddRoot(assetDirectory_);
    assets_ =
        std::make_unique<RenderAssets>(&resources_, services_.images.get(), services_.fonts.get());
    // Needed before Install hands the services to the world, and again below, where the generator
    // is seeded without a test.
    if (!services_.random) services_.random = std::make_unique<Random>();
    world_ = std::make_unique<World>();
    world_->services().resources = &resources_;
    assets_->Install(world_->services());
    services_.Install(world_->services());
    // Comes after the resources, assets and services are in place, so a system can find them when
    // it is made.
    CreateSystems(*world_);
    // A window's start-up decodes pictures and sounds on loader threads, off the path to its
    // first frame; a headless run keeps to its fixed steps.
    if (!options_.headless && kHasThreads) {
        assets_->textures.SetDecodeThreads(TextureCache::kDecodeThreads);
        world_->system<AudioSystem>().SetLoadThreads(AudioSystem::kLoadThreads);
    }
    renderer_ = &world_->system<Renderer>();
    renderer_->SetDevice(&window_->device());
    // May be null, unlike the renderer, which is why later uses test it.
    input_ = world_->findSystem<Input>();
    renderer_->UpdateCamera();
    // Gives the device and the input the screen's size before any frame runs.
    SyncScreen();
    if (options_.headless)
        clock_ = std::make_unique<FixedClock>();
    else if (window_->PacesFrames())
        clock_ = std::make_unique<HostPacedClock>();
    else
        clock_ = std::make_unique<RealClock>(world_->targetFrameRate());
    // A given seed wins in both modes. Without one a headless run uses 1, so it repeats exactly,
    // and a windowed run takes its seed from the window.
    const std::uint64_t seed = options_.seed >= 0  ? static_cast<std::uint64_t>(options_.seed)
                               : options_.headless ? 1
                                                   : window_->ClockSeed();
    services_.random->Seed(seed);
    StartupTimeline::Mark("app");
}

App::~App() {
    // Done first, while the window still exists to be asked for its size. A failure is only
    // logged, as a destructor has no caller to report to.
    if (!options_.headless && !services_.dataDir.empty()) {
        if (Status saved =
                SaveWindowSize(services_.dataDir / kWindowSizeFile, window_->windowedSize());
            !saved)
            Log::Warn("window size not kept: " + saved.error());
    }
    // The order matters: the world's objects use the assets, and both the renderer and the
    // uploaded textures depend on the window's device, so the window goes last.
    world_.reset();
    assets_.reset();
    window_.reset();
}

void App::ChangeFocus(bool gained) {
    OnFocus(gained);
    if (!gained && input_) input_->InjectFocusLost();
}

// Stops nothing at once: Frame sees the flag at its next test. If called twice, the later exit
// code stands.
void App::RequestQuit(int exitCode) {
    quit_ = true;
    exitCode_ = exitCode;
}

void App::OnQuit() {
    RequestQuit(0);
}

// Keys bound to Fullscreen or Overlay are taken first, and the game's handler sees neither their
// release nor their repeats. Other keys go to the handler, and Back acts only if the handler did
// not take the key.
void App::OnKey(const KeyEvent& key) {
    const AppCommand command = keyCommands_[static_cast<std::size_t>(key.key)];
    if (command == AppCommand::Fullscreen || command == AppCommand::Overlay) {
        if (!key.down || key.repeat) return;
        if (command == AppCommand::Fullscreen)
            window_->ToggleFullscreen();
        else
            ToggleOverlay();
        return;
    }
    // A time of 0 or less is treated as no timestamp and leaves the last measured wait alone.
    if (key.down && key.time > 0) lastPressWait_ = static_cast<float>(SteadySeconds() - key.time);
    if (keyHandler_ && keyHandler_(key)) return;
    if (command != AppCommand::Back || !key.down || key.repeat) return;
    // Without a back handler the key ends the program with exit code 0.
    if (back_)
        back_();
    else
        RequestQuit(0);
}

// Remembers the camera's version, so PumpEvents copies the camera again only after it has changed.
void App::SyncScreen() {
    cameraSeen_ = renderer_->cameraVersion();
    if (services_.device) services_.device->SetScreen(renderer_->camera().screenSize());
    if (input_) input_->camera() = renderer_->camera();
}

void App::PumpEvents() {
    // The camera first, so pointer positions map with this frame's window size.
    renderer_->UpdateCamera();
    if (renderer_->cameraVersion() != cameraSeen_) SyncScreen();
    // The window reports to this object during the call, so quit_ may be set on return; Frame
    // tests it straight after.
    window_->PumpEvents(*this, input_);
}

bool App::LimitReached() const {
    if (options_.frames > 0 && frames_ >= static_cast<std::uint64_t>(options_.frames)) return true;
    // World time is a sum of steps and can land a hair under the limit; without the tolerance one
    // more frame would run.
    return options_.seconds > 0 && world_->time() >= options_.seconds - 1e-9;
}

// Builds the overlay on the first call and keeps it; later calls just switch it on and off.
void App::ToggleOverlay() {
    if (!overlay_) {
        // The last root, so it is drawn over everything; canvas units, along the bottom.
        overlay_ = &world_->CreateObject("FrameOverlay");
        overlay_->transform().MakeRect({640, 72});
        overlay_->transform().SetLocalPosition({0, -596});
        overlay_->AddComponent<Image>(nullptr).SetColor(Color::Black().WithAlpha(0.6f));
        GameObject& text = world_->CreateObject("Text", overlay_);
        text.transform().MakeRect({610, 68});
        overlayText_ = &text.AddComponent<Label>("", 20);
        overlayText_->SetAlignment(HorizontalAlign::Left, VerticalAlign::Middle);
        // Made inactive so that the flip below turns it on the first time too.
        overlay_->SetActive(false);
    }
    overlay_->SetActive(!overlay_->activeSelf());
    // Makes the last refresh look long past, so the text is filled in on the next frame and not up
    // to half a second later.
    overlayShown_ = 0;
}

void App::UpdateOverlay(double now) {
    if (!overlay_ || !overlay_->activeSelf() || now - overlayShown_ < 0.5) return;
    overlayShown_ = now;
    char text[200];
    // The statistics are kept in seconds: 0.0167 is shown as 16.70 ms. A negative press wait means
    // none has been measured yet and is shown as 0.0.
    const int n = std::snprintf(
        text, sizeof text,
        "frame p50 %.2f  p99 %.2f  max %.1f ms\nlogic p50 %.0f µs  last press waited %.1f ms",
        frameStats_.Percentile(0.5) * 1e3, frameStats_.Percentile(0.99) * 1e3,
        frameStats_.max() * 1e3, logicStats_.Percentile(0.5) * 1e6,
        lastPressWait_ < 0 ? 0.0 : lastPressWait_ * 1e3);
    overlayText_->SetText(std::string_view(text, static_cast<std::size_t>(std::max(n, 0))));
}

// Capture draws the scene at the output size by itself, so a shot works in a headless run that
// draws no frames.
Status App::SaveShot(const std::filesystem::path& path) {
    PixelImage image;
    if (!renderer_->Capture(options_.outputWidth(), options_.outputHeight(), image))
        return Status::Fail("cannot draw offscreen: " + window_->LastError());
    if (!services_.images) return Status::Fail("no image codec in this build");
    return SavePng(image, path, *services_.images);
}

// The result becomes the program's exit code: 0 when the file was written, 1 when it was not.
int App::TakeShot() {
    if (Status saved = SaveShot(options_.shotPath); !saved) {
        Log::Error("shot: " + saved.error());
        return 1;
    }
    Log::Info("shot: wrote " + options_.shotPath);
    return 0;
}

int App::Run() {
    BeginFrames();
    while (Frame()) {
    }
    return exitCode_;
}

// Must run before the first Frame, which relies on the clock pointers and the press test set here.
// A fixed clock matches neither cast, so timedFrames_ stays false and the input gets no frame
// times.
void App::BeginFrames() {
    realClock_ = dynamic_cast<RealClock*>(clock_.get());
    timedFrames_ = realClock_ || dynamic_cast<HostPacedClock*>(clock_.get());
    Window* window = window_.get();
    // Captures the bare pointer, so the test may be used only while the window lives.
    pressed_ = [window] { return window->PressPending(); };
    previousStart_ = 0;
    // Nothing is on screen yet: the first frame is due at once, not a period after the clock
    // was made.
    if (realClock_) realClock_->DueNow();
}

bool App::Frame() {
    using Clock = std::chrono::steady_clock;
    if (quit_) return false;
    const bool draw = !options_.headless || options_.drawEveryFrame;
    // Sleep first, then take the events and step at once: a tap waits for
    // no sleep, and one that comes during the sleep ends it.
    if (realClock_) realClock_->SetTargetFrameRate(world_->targetFrameRate());
    const float dt = clock_->NextFrameOrWake(pressed_);
    const Clock::time_point start = Clock::now();
    // Read after the sleep, at the same point as the start time, so a phase's allocations and its
    // seconds cover the same work.
    const alloc_meter::Counts allocated = alloc_meter::Read();
    const double startSeconds = std::chrono::duration<double>(start.time_since_epoch()).count();
    if (input_ && timedFrames_) input_->SetFrameTimes(previousStart_, startSeconds);
    previousStart_ = startSeconds;
    PumpEvents();
    // A quit among the events ends the run before the world is stepped again.
    if (quit_) return false;
    UpdateOverlay(startSeconds);
    world_->Step(dt);
    // Covers events, overlay and step, but no drawing.
    logicStats_.Add(std::chrono::duration<double>(Clock::now() - start).count());
    if (startupSeconds_ < 0) StartupTimeline::Mark("first step");
    ++frames_;
    // A press this step took in: how long it waited for the step.
    if (input_ && input_->mouseWentDown() && input_->mouseDownTime() > 0)
        lastPressWait_ = std::max(0.f, static_cast<float>(startSeconds - input_->mouseDownTime()));
    // Tested after the step and before the draw, so a shot at 0 shows the world after its first
    // step. Taking it ends the run, and this frame is not presented.
    if (!options_.shotPath.empty() && world_->time() >= options_.shotAt - 1e-9) {
        exitCode_ = TakeShot();
        return false;
    }
    if (draw) {
        world_->Render();
        if (startupSeconds_ < 0) StartupTimeline::Mark("first draw");
        window_->device().Present();
    }
    // Negative until the first frame is done, so it also guards the marks above; setting it any
    // earlier would lose them.
    if (startupSeconds_ < 0) {
        StartupTimeline::Mark("first frame");
        startupSeconds_ = StartupTimeline::Steps().back().seconds;
    }
    // The first frame drew (and so uploaded) what it shows; the pictures it did not show go
    // up a few at a time while the start-up's screens run, not on their own first draw.
    if (draw) assets_->textures.UploadReady(window_->device(), kUploadSeconds);
    // The work only: the sleep before it is left out.
    const double work = std::chrono::duration<double>(Clock::now() - start).count();
    frameStats_.Add(work);
    if (phaseProbe_)
        if (const std::size_t phase = phaseProbe_(); phase < kFramePhases) {
            // An index of kFramePhases or more belongs to no phase, and the frame then counts only
            // in the overall statistics.
            phaseStats_[phase].Add(work);
            const alloc_meter::Counts now = alloc_meter::Read();
            phaseAllocations_[phase].ours += now.ours - allocated.ours;
            phaseAllocations_[phase].system += now.system - allocated.system;
        }
    if (frameHook_) frameHook_();
    // Tested last, so with --frames 3 the third frame is stepped, drawn if drawing is on, and
    // measured before the run ends.
    return !LimitReached() && !quit_;
}

}  // namespace keyrain::platform
