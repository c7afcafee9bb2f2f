// The application loop, on any backend: the frame loop and its clock, the
// options every run understands, shot timing, back and key handling. The
// backend supplies the window (events, drawing device) and the services.
//
// Each frame: the clock sleeps until the frame is due (in a window a press
// ends the sleep early), then the window's events are delivered (a quit request ends the
// loop, pointer events go to the world's Input system, keys to the app's own commands where the
// game bound them and to the key handler, gamepad buttons to the pad handler), the world steps
// on the clock (real time in a window, exactly 1/60 s headless), then it is drawn and presented
// (headless runs draw only the frame a shot needs, or every frame with drawEveryFrame).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/app/frame_stats.h"
#include "platform/app/service_set.h"
#include "platform/app/window.h"
#include "platform/core/alloc_meter.h"
#include "platform/core/clock.h"
#include "platform/core/inplace_function.h"
#include "platform/core/result.h"
#include "platform/core/world.h"
#include "platform/device/resources.h"
#include "platform/render/label.h"
#include "platform/render/renderer.h"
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
    // The size a window had last time, which it opens at when --size gives
    // none (0: the default). Opening at it, rather than resizing once open,
    // spares the wait for the window manager to answer a resize.
    int keptWidth = 0, keptHeight = 0;
    std::int64_t seed = -1;  // -1: fixed when headless, from the clock in a window
    // Headless runs draw only the frame a shot needs; a run that reports its
    // frame times draws every frame, so the times include drawing.
    bool drawEveryFrame = false;

    // Declares --headless, --shot, --shot-at, --frames, --seconds, --size, --seed.
    void Declare(CommandLine& cli);
    // Checks how the options combine (e.g. --shot-at without --shot).
    Status Validate(const CommandLine& cli) const;
    int outputWidth() const { return width > 0 ? width : headless ? kHeadlessWidth : kWindowWidth; }
    int outputHeight() const {
        return height > 0 ? height : headless ? kHeadlessHeight : kWindowHeight;
    }
    // The size a window opens at: --size, else the kept size, else the default.
    int openWidth() const { return width == 0 && keptWidth > 0 ? keptWidth : outputWidth(); }
    int openHeight() const { return width == 0 && keptHeight > 0 ? keptHeight : outputHeight(); }

    std::string title;  // the window's, set by the game (not an option)
};

// What the app loop itself does with a key, once the game binds one to it (App::BindKey).
enum class AppCommand : std::uint8_t {
    None,
    Back,        // the back handler, on the key going down; the key handler sees it first
    Fullscreen,  // the window's fullscreen switch; the key handler never sees it
    Overlay,     // the frame-time and press-latency panel; the key handler never sees it
};

class App final : private AppEvents {
public:
    // Takes the backend's window and the run's services (backend.h makes
    // both); resources come from the window's asset folder. Seeds the
    // services' random generator: --seed, else fixed headless, else the clock.
    App(const AppOptions& options, std::unique_ptr<Window> window, ServiceSet services);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    World& world() { return *world_; }
    Window& window() { return *window_; }
    Renderer& renderer() { return *renderer_; }
    Resources& resources() { return resources_; }
    RenderAssets& assets() { return *assets_; }
    ServiceSet& services() { return services_; }
    const ServiceSet& services() const { return services_; }
    const AppOptions& options() const { return options_; }
    const std::filesystem::path& assetDirectory() const { return assetDirectory_; }

    // Binds a key to one of the app's own commands (AppCommand::None unbinds it).
    void BindKey(Key key, AppCommand command) {
        keyCommands_[static_cast<std::size_t>(key)] = command;
    }
    // Sees every key but those bound to Fullscreen and Overlay; returning true keeps it from
    // the back handler.
    void SetKeyHandler(InplaceFunction<bool(const KeyEvent&)> handler) {
        keyHandler_ = std::move(handler);
    }
    // Sees every gamepad button; the game gives them their meaning.
    void SetPadHandler(InplaceFunction<void(const PadEvent&)> handler) {
        padHandler_ = std::move(handler);
    }
    // A key or a pad button as if the window had delivered it, through the same path (a
    // scripted session's keys).
    void DeliverKey(const KeyEvent& key) { OnKey(key); }
    void DeliverPad(const PadEvent& pad) { OnPad(pad); }
    // What a key bound to AppCommand::Back does. The default quits.
    void SetBackHandler(InplaceFunction<void()> back) { back_ = std::move(back); }
    // Runs after each frame's work (events, step, drawing), before the next sleep (a scripted
    // session, a benchmark).
    void SetFrameHook(InplaceFunction<void()> hook) { frameHook_ = std::move(hook); }
    // The app came to the foreground (true) or left it.
    void SetFocusHandler(InplaceFunction<void(bool)> focus) { focus_ = std::move(focus); }
    // A file dropped on the window; a scripted session's drop step calls Drop the same way.
    void SetDropHandler(InplaceFunction<void(const std::filesystem::path&)> drop) {
        drop_ = std::move(drop);
    }
    void Drop(const std::filesystem::path& file) { OnDrop(file); }
    // The app leaves the foreground or comes back by the way a window's focus change takes:
    // the focus handler hears it, and a loss cancels every pointer and lets a song pause.
    void ChangeFocus(bool gained);
    void RequestQuit(int exitCode = 0);
    // Draws the world as it is now at the output size and writes it as a PNG.
    Status SaveShot(const std::filesystem::path& path);
    // The time of each frame's work, without the sleep that paces it.
    const FrameStats& frameStats() const { return frameStats_; }
    // The logic part of each frame: its events and the world's step (input,
    // every behaviour, routine and tween), without drawing and presenting.
    const FrameStats& logicStats() const { return logicStats_; }
    // Seconds from the start-up's origin (StartupTimeline) to the end of the first frame (drawn,
    // in a window); -1 before it.
    double startupSeconds() const { return startupSeconds_; }
    // Frames are counted by phase too (the game names its phases: menu, play, ...): `probe`
    // says at the end of each frame which phase the frame was in; one at or past kFramePhases
    // is counted in no phase.
    static constexpr std::size_t kFramePhases = 6;
    void SetPhaseProbe(InplaceFunction<std::size_t()> probe) { phaseProbe_ = std::move(probe); }
    const FrameStats& phaseStats(std::size_t phase) const { return phaseStats_.at(phase); }
    // The heap allocations of a phase's frames on the main thread, where the backend counts
    // them (alloc_meter::Counting()).
    const alloc_meter::Counts& phaseAllocations(std::size_t phase) const {
        return phaseAllocations_.at(phase);
    }

    // Runs until a quit, the --frames / --seconds limit or the shot; returns
    // the process exit code (a shot that cannot be written is 1). A window
    // keeps its size for the next run in the player's data folder.
    int Run();
    // The same loop a frame at a time, for a host that calls back once per frame (a browser):
    // BeginFrames once, then Frame until it returns false; exitCode() is then Run's result.
    void BeginFrames();
    bool Frame();
    int exitCode() const { return exitCode_; }

private:
    // The most a frame spends putting loaded pictures on the device.
    static constexpr double kUploadSeconds = 0.003;

    void OnQuit() override;
    void OnKey(const KeyEvent& key) override;
    void OnPad(const PadEvent& pad) override {
        if (padHandler_) padHandler_(pad);
    }
    void OnFocus(bool gained) override {
        if (focus_) focus_(gained);
    }
    void OnDrop(const std::filesystem::path& file) override {
        if (drop_) drop_(file);
    }
    // Logic takes microseconds: half-microsecond bins, up to 12.5 ms.
    static constexpr double kLogicBinSeconds = 0.5e-6;
    void PumpEvents();
    // The device's screen follows the drawing size (a resized window).
    void SyncScreen();
    int TakeShot();
    // A small panel over the game with the run's frame times and how long the
    // last press waited for its step.
    void ToggleOverlay();
    void UpdateOverlay(double now);
    bool LimitReached() const;

    AppOptions options_;
    // Destruction runs bottom up: the world (and its objects) first, then the
    // caches, the resources, the window and its device, and the services last.
    ServiceSet services_;
    std::unique_ptr<Window> window_;
    std::filesystem::path assetDirectory_;
    Resources resources_;
    std::unique_ptr<RenderAssets> assets_;
    std::unique_ptr<World> world_;
    Renderer* renderer_ = nullptr;
    Input* input_ = nullptr;        // the world's, made with it
    std::uint32_t cameraSeen_ = 0;  // the renderer's camera version copied out last
    std::unique_ptr<FrameClock> clock_;
    RealClock* realClock_ = nullptr;  // clock_, when it paces the loop itself
    bool timedFrames_ = false;        // frames follow the real clock (not fixed steps)
    WakeCheck pressed_;
    double previousStart_ = 0;
    std::array<AppCommand, kKeyCount> keyCommands_{};
    InplaceFunction<bool(const KeyEvent&)> keyHandler_;
    InplaceFunction<void(const PadEvent&)> padHandler_;
    InplaceFunction<void()> back_;
    InplaceFunction<void()> frameHook_;
    InplaceFunction<void(bool)> focus_;
    InplaceFunction<void(const std::filesystem::path&)> drop_;
    FrameStats frameStats_;
    FrameStats logicStats_{kLogicBinSeconds};
    InplaceFunction<std::size_t()> phaseProbe_;
    std::array<FrameStats, kFramePhases> phaseStats_;
    std::array<alloc_meter::Counts, kFramePhases> phaseAllocations_{};
    double startupSeconds_ = -1;
    GameObject* overlay_ = nullptr;
    Label* overlayText_ = nullptr;
    double overlayShown_ = 0;   // when its text was last written
    float lastPressWait_ = -1;  // seconds from the last timed press to its step
    std::uint64_t frames_ = 0;
    bool quit_ = false;
    int exitCode_ = 0;
};

}  // namespace keyrain::platform
