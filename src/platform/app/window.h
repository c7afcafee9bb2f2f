// What the app loop needs from a backend's window: its drawing device, its
// events and where the game's files are. Desktop: sdl/sdl_window.h.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/app/key.h"
#include "platform/render/render_backend.h"

namespace keyrain::platform {

class Input;

// Where a window delivers what is not pointer input.
class AppEvents {
public:
    virtual void OnQuit() = 0;  // the window was closed
    virtual void OnKey(const KeyEvent& key) = 0;
    // A gamepad's button went down or up.
    virtual void OnPad(const PadEvent& /*pad*/) {}
    // The app came to the foreground (gained) or left it.
    virtual void OnFocus(bool /*gained*/) {}
    // A file was dropped on the window (its path, as the desktop gave it).
    virtual void OnDrop(const std::filesystem::path& /*file*/) {}

protected:
    ~AppEvents() = default;
};

class Window {
public:
    virtual ~Window() = default;

    // The device drawing into the window (or, headless, into a picture in memory).
    virtual RenderBackend& device() = 0;
    // Delivers every pending event: quits and keys to `events`, pointer
    // events to `input` (when there is one) in the camera's screen pixels.
    virtual void PumpEvents(AppEvents& events, Input* input) = 0;
    // The "assets" folder the game's resources come from.
    virtual std::filesystem::path assetDirectory() const = 0;
    // A seed for a run that is not to repeat (from a high-resolution clock).
    virtual std::uint64_t ClockSeed() const = 0;
    // Why the last device call failed, for messages.
    virtual std::string LastError() const = 0;

    // A desktop window's size and fullscreen switch; no-ops where there is
    // no such window (headless, a phone).
    virtual void ToggleFullscreen() {}
    // The size of the window when not fullscreen, in window units; zero
    // where there is none.
    virtual Vec2 windowedSize() const { return {}; }

    // True where the host calls the loop once per frame at its own pace (a browser): the app
    // then never sleeps for a frame and steps by the time that passed.
    virtual bool PacesFrames() const { return false; }

    // Whether a press (button, finger or key going down) waits in the event
    // queue, so the app can end its sleep for it. False where it cannot tell.
    virtual bool PressPending() { return false; }

    // Queues a left-button press or release at a point in window units, as
    // the device would, from any thread (benchmarks drive the loop with it).
    // False where there is no event queue to post to.
    virtual bool PostPointer(bool /*down*/, Vec2 /*at*/) { return false; }
};

}  // namespace keyrain::platform
