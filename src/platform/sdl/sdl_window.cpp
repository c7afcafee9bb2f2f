#include "platform/sdl/sdl_window.h"

#include <SDL.h>

#include <array>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/app/startup_timeline.h"
#include "platform/core/alloc_meter.h"
#include "platform/core/clock.h"
#include "platform/core/program_name.h"
#include "platform/device/content_folder.h"
#include "platform/device/log.h"
#include "platform/sdl/input_sdl.h"

namespace keyrain::platform {

namespace {

// Runs of keys that lie in the same order here and in SDL's scancodes.
static_assert(SDL_SCANCODE_Z - SDL_SCANCODE_A ==
              static_cast<int>(Key::Z) - static_cast<int>(Key::A));
static_assert(SDL_SCANCODE_9 - SDL_SCANCODE_1 ==
              static_cast<int>(Key::Digit9) - static_cast<int>(Key::Digit1));
static_assert(SDL_SCANCODE_F12 - SDL_SCANCODE_F1 ==
              static_cast<int>(Key::F12) - static_cast<int>(Key::F1));

// SDL names the face buttons by their place too (A the bottom one).
bool ToPadButton(Uint8 button, PadButton& out) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            out = PadButton::A;
            return true;
        case SDL_CONTROLLER_BUTTON_B:
            out = PadButton::B;
            return true;
        case SDL_CONTROLLER_BUTTON_X:
            out = PadButton::X;
            return true;
        case SDL_CONTROLLER_BUTTON_Y:
            out = PadButton::Y;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            out = PadButton::Up;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            out = PadButton::Down;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            out = PadButton::Left;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            out = PadButton::Right;
            return true;
        case SDL_CONTROLLER_BUTTON_START:
            out = PadButton::Start;
            return true;
        case SDL_CONTROLLER_BUTTON_BACK:
            out = PadButton::Back;
            return true;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            out = PadButton::LeftShoulder;
            return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            out = PadButton::RightShoulder;
            return true;
        default:
            return false;
    }
}

// By scancode: the key's place, whatever the layout prints on it.
Key ToKey(SDL_Scancode code) {
    const auto from = [code](SDL_Scancode first, Key key) {
        return static_cast<Key>(static_cast<int>(key) + (code - first));
    };
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) return from(SDL_SCANCODE_A, Key::A);
    // Scancodes run 1 to 9, then 0.
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) return from(SDL_SCANCODE_1, Key::Digit1);
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12) return from(SDL_SCANCODE_F1, Key::F1);
    switch (code) {
        case SDL_SCANCODE_0:
            return Key::Digit0;
        case SDL_SCANCODE_LEFT:
            return Key::Left;
        case SDL_SCANCODE_RIGHT:
            return Key::Right;
        case SDL_SCANCODE_UP:
            return Key::Up;
        case SDL_SCANCODE_DOWN:
            return Key::Down;
        case SDL_SCANCODE_SPACE:
            return Key::Space;
        case SDL_SCANCODE_RETURN:
            return Key::Enter;
        case SDL_SCANCODE_ESCAPE:
            return Key::Escape;
        case SDL_SCANCODE_TAB:
            return Key::Tab;
        case SDL_SCANCODE_BACKSPACE:
            return Key::Backspace;
        case SDL_SCANCODE_INSERT:
            return Key::Insert;
        case SDL_SCANCODE_DELETE:
            return Key::Delete;
        case SDL_SCANCODE_HOME:
            return Key::Home;
        case SDL_SCANCODE_END:
            return Key::End;
        case SDL_SCANCODE_PAGEUP:
            return Key::PageUp;
        case SDL_SCANCODE_PAGEDOWN:
            return Key::PageDown;
        case SDL_SCANCODE_LSHIFT:
            return Key::LeftShift;
        case SDL_SCANCODE_RSHIFT:
            return Key::RightShift;
        case SDL_SCANCODE_LCTRL:
            return Key::LeftControl;
        case SDL_SCANCODE_RCTRL:
            return Key::RightControl;
        case SDL_SCANCODE_LALT:
            return Key::LeftAlt;
        case SDL_SCANCODE_RALT:
            return Key::RightAlt;
        case SDL_SCANCODE_AC_BACK:
            return Key::Back;
        default:
            return Key::Other;
    }
}

}  // namespace

Result<std::filesystem::path> SdlAssetDirectory() {
    std::filesystem::path binaryDir;
    if (char* base = SDL_GetBasePath()) {
        binaryDir = base;
        SDL_free(base);
    }
    return FindContentFolder(binaryDir, std::getenv("XDG_DATA_DIRS"), ProgramName());
}

Result<std::unique_ptr<SdlWindow>> SdlWindow::Open(const AppOptions& options) {
    using R = Result<std::unique_ptr<SdlWindow>>;
    if (options.headless) {
        // No display, no sound card: dummy drivers keep every SDL call working.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    }
    // Controllers are polled in the sleep between frames (PressPending), not in
    // every pump: their polling costs system calls the frame's events need not wait for.
    SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
    SDL_SetHint(SDL_HINT_AUTO_UPDATE_SENSORS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0)
        return R::Fail(std::string(options.headless ? "cannot start SDL: " : "no display: ") +
                       SDL_GetError());
    // Without a display SDL falls back to its offscreen driver: a window nobody can see. Said as
    // no display, unless that driver was asked for (tests ask for dummy).
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (!options.headless && (!asked || !*asked))
        if (const std::string_view driver =
                SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
            driver == "offscreen" || driver == "dummy") {
            SDL_Quit();
            return R::Fail(std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")
                               ? "no display: none that SDL can open a window on"
                               : "no display: DISPLAY and WAYLAND_DISPLAY are unset");
        }
    StartupTimeline::Mark("SDL video");
    // Gamepads in a window only; one that cannot start leaves the keyboard and mouse.
    if (!options.headless && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        Log::Info(std::string("gamepads: none (") + SDL_GetError() + ")");
    std::string error;
    SDL_Window* window = nullptr;
    std::unique_ptr<SdlRenderBackend> device;
    if (options.headless) {
        device = SdlRenderBackend::Offscreen(options.outputWidth(), options.outputHeight(), error);
    } else {
        window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                  SDL_WINDOWPOS_CENTERED, options.openWidth(), options.openHeight(),
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
        if (!window) error = std::string("cannot open a window: ") + SDL_GetError();
        if (window) {
            StartupTimeline::Mark("window");
            SDL_SetWindowMinimumSize(window, 180, 320);
            device = SdlRenderBackend::ForWindow(window, /*vsync=*/false, error);
        }
    }
    StartupTimeline::Mark("renderer");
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
    // The renderer draws into the window, so it goes first. Left to the member's own destruction,
    // it would outlive both the window and SDL.
    device_.reset();
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
}

void SdlWindow::PollDevices() {
    const alloc_meter::SystemScope system;
    if (SDL_WasInit(SDL_INIT_JOYSTICK) != 0) SDL_JoystickUpdate();
    devicesPolled_ = true;
}

void SdlWindow::PumpEvents(AppEvents& events, Input* input) {
    // A frame with no sleep before it (the game running behind) polls them here.
    if (!devicesPolled_) PollDevices();
    devicesPolled_ = false;
    // One pump, then the queue in batches: polling event by event would pump
    // (and queue a sentinel) again.
    {
        const alloc_meter::SystemScope system;
        SDL_PumpEvents();
    }
    const double now = SteadySeconds();
    const Uint32 ticks = SDL_GetTicks();
    std::array<SDL_Event, 16> batch;
    for (;;) {
        int n = 0;
        {
            const alloc_meter::SystemScope system;
            n = SDL_PeepEvents(batch.data(), static_cast<int>(batch.size()), SDL_GETEVENT,
                               SDL_FIRSTEVENT, SDL_LASTEVENT);
        }
        if (n <= 0) break;
        for (int i = 0; i < n; ++i)
            Handle(batch[static_cast<std::size_t>(i)], events, input, now, ticks);
    }
}

void SdlWindow::Handle(const SDL_Event& event, AppEvents& events, Input* input, double now,
                       std::uint32_t ticks) {
    const double time = SdlEventTime(event, now, ticks);
    switch (event.type) {
        case SDL_QUIT:
            events.OnQuit();
            return;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            KeyEvent key;
            key.key = ToKey(event.key.keysym.scancode);
            key.down = event.type == SDL_KEYDOWN;
            key.repeat = event.key.repeat != 0;
            key.time = time;
            events.OnKey(key);
            return;
        }
        case SDL_DROPFILE:
            if (event.drop.file) {
                const std::filesystem::path file(event.drop.file);
                {
                    const alloc_meter::SystemScope system;
                    SDL_free(event.drop.file);  // the event's own copy, the game's to free
                }
                events.OnDrop(file);
            }
            return;
        case SDL_CONTROLLERDEVICEADDED:
            // Opened to hear its buttons; SDL closes what is left open at SDL_Quit.
            if (SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which); !pad)
                Log::Info(std::string("gamepad: cannot open (") + SDL_GetError() + ")");
            return;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (SDL_GameController* pad = SDL_GameControllerFromInstanceID(event.cdevice.which))
                SDL_GameControllerClose(pad);
            return;
        case SDL_CONTROLLERAXISMOTION:
            StickMoved(event.caxis.axis, event.caxis.value, events, time);
            return;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            PadEvent pad;
            if (!ToPadButton(event.cbutton.button, pad.button)) return;
            pad.down = event.type == SDL_CONTROLLERBUTTONDOWN;
            pad.time = time;
            events.OnPad(pad);
            return;
        }
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                events.OnFocus(event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED);
            break;  // input also hears of it
        default:
            break;
    }
    if (!input) return;
    int w = 0, h = 0;
    if (window_)
        SDL_GetWindowSize(window_, &w, &h);
    else
        w = options_.outputWidth(), h = options_.outputHeight();
    FeedSdlEvent(*input, event, {static_cast<float>(w), static_cast<float>(h)}, time);
}

// The left stick is a D-pad too: pushed past half way it presses that direction, and lets go
// under a third, so a stick resting near the line does not chatter.
void SdlWindow::StickMoved(std::uint8_t axis, std::int16_t value, AppEvents& events, double time) {
    if (axis != SDL_CONTROLLER_AXIS_LEFTX && axis != SDL_CONTROLLER_AXIS_LEFTY) return;
    constexpr int kPress = 16384, kRelease = 10923;
    int& held = axis == SDL_CONTROLLER_AXIS_LEFTX ? stickX_ : stickY_;
    int now = held;
    if (value >= kPress)
        now = 1;
    else if (value <= -kPress)
        now = -1;
    else if (value > -kRelease && value < kRelease)
        now = 0;
    if (now == held) return;
    // SDL's y grows downwards.
    const auto button = [axis](int dir) {
        if (axis == SDL_CONTROLLER_AXIS_LEFTX) return dir > 0 ? PadButton::Right : PadButton::Left;
        return dir > 0 ? PadButton::Down : PadButton::Up;
    };
    if (held != 0) events.OnPad({button(held), false, time});
    if (now != 0) events.OnPad({button(now), true, time});
    held = now;
}

std::filesystem::path SdlWindow::assetDirectory() const {
    // The game's start has said so when there is none; the demonstration screen draws without.
    return SdlAssetDirectory().value_or("assets");
}

std::uint64_t SdlWindow::ClockSeed() const {
    return SDL_GetPerformanceCounter();
}

// SDL keeps its last message until it is replaced or cleared, so the text may stem from an earlier
// call than the latest.
std::string SdlWindow::LastError() const {
    return SDL_GetError();
}

void SdlWindow::ToggleFullscreen() {
    if (!window_) return;
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    // Read before the switch, because afterwards the window reports the screen's size.
    if (!full) windowed_ = CurrentSize();
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    // Back to the size it had, also where no window manager puts it back.
    if (full && windowed_.x > 0)
        SDL_SetWindowSize(window_, static_cast<int>(windowed_.x), static_cast<int>(windowed_.y));
}

// Needs a window: both callers return early when window_ is null.
Vec2 SdlWindow::CurrentSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

Vec2 SdlWindow::windowedSize() const {
    if (!window_) return {};
    // Fullscreen, the window's own size is the screen's: the one to keep is from before.
    if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return windowed_;
    return CurrentSize();
}

bool SdlWindow::PressPending() {
    PollDevices();
    const alloc_meter::SystemScope system;
    SDL_PumpEvents();
    auto waiting = [](Uint32 type) {
        return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, type, type) > 0;
    };
    return waiting(SDL_MOUSEBUTTONDOWN) || waiting(SDL_FINGERDOWN) || waiting(SDL_KEYDOWN) ||
           waiting(SDL_CONTROLLERBUTTONDOWN);
}

// The click goes through SDL's queue, so it reaches Handle in the next pump like a real one, and
// PressPending sees it too. Positions are cut to whole units, 12.9 to 12. SDL_PushEvent gives 1
// only when the event was queued; an event filtered out gives 0 and so false.
bool SdlWindow::PostPointer(bool down, Vec2 at) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = window_ ? SDL_GetWindowID(window_) : 0;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = static_cast<Sint32>(at.x);
    event.button.y = static_cast<Sint32>(at.y);
    return SDL_PushEvent(&event) == 1;
}

}  // namespace keyrain::platform
