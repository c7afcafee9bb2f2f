// Pointer input of a frame: touches (finger, phase, screen position) and the
// left mouse button, fed by injected events.
//
// Injected events queue up and are taken in at the next input stage, so a
// test injects and then steps a frame. A pointer (a finger or the mouse)
// changes phase at most once per frame: an event that would change it again
// (an up after a down, a move after a down or an up) waits for the next frame
// together with that pointer's later events. So a tap that began and ended
// between two frames is seen as Began in one frame and Ended in the next, and
// the position reported with a phase change is where it happened. Other
// pointers' events are not held up.
//
// Positions are screen pixels, origin top-left, y down; camera() maps them to
// world units. On a touch device (Android, iOS) the game reads touches; on
// others (desktop) it reads the mouse.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/core/math.h"
#include "platform/core/wakers.h"
#include "platform/core/world.h"
#include "platform/device/device_kind.h"
#include "platform/render/camera.h"

namespace keyrain::platform {

using FingerId = std::int64_t;

enum class TouchPhase : std::uint8_t { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    FingerId fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position;       // screen pixels
    Vec2 deltaPosition;  // pixels moved since the previous frame
    double time = 0;     // when its phase last changed (SteadySeconds); 0 when not known

    bool ended() const { return phase == TouchPhase::Ended || phase == TouchPhase::Canceled; }
};

class Input final : public WorldSystem {
public:
    static constexpr int kMaxTouches = 10;      // further fingers are ignored
    static constexpr int kQueueCapacity = 256;  // events of one frame; more are dropped

    explicit Input(World& world);

    FrameStage stage() const override { return FrameStage::Input; }
    void OnFrame(World& world, float dt) override;

    DeviceKind deviceKind() const { return device_; }
    void SetDeviceKind(DeviceKind kind) { device_ = kind; }
    bool isTouchDevice() const { return device_ != DeviceKind::Other; }

    // The app keeps the camera's screen size and scale current.
    Camera& camera() { return camera_; }
    const Camera& camera() const { return camera_; }
    Vec2 ScreenToWorld(Vec2 pixels) const { return camera_.ScreenToWorld(pixels); }

    // --- Injection (seen at the next input stage) --------------------------
    // `time` is when the device saw it (SteadySeconds), 0 when not known.
    void InjectTouchDown(FingerId finger, Vec2 pixels, double time = 0);
    void InjectTouchMove(FingerId finger, Vec2 pixels);
    void InjectTouchUp(FingerId finger, Vec2 pixels, double time = 0);
    void InjectTouchCancel(FingerId finger);
    void InjectMouseDown(Vec2 pixels, double time = 0);
    void InjectMouseUp(Vec2 pixels, double time = 0);
    void InjectMouseMove(Vec2 pixels);
    // Wheel notches; positive scrolls up (towards the top of a list).
    void InjectWheel(float notches);
    // Focus lost: every finger down (or going down) is cancelled and the
    // mouse button let go without a click.
    void InjectCancelAll();
    // The app lost the focus: every pointer is cancelled, as above, and
    // focusLost() holds for the next frame, so a running song can pause.
    void InjectFocusLost();

    // --- This frame ----------------------------------------------------------
    // Touches in the order their fingers went down; Ended and Canceled ones
    // are listed for one frame.
    std::span<const Touch> touches() const { return {touches_.data(), touchCount_}; }
    int touchCount() const { return static_cast<int>(touchCount_); }
    const Touch& touch(int i) const { return touches_.at(static_cast<std::size_t>(i)); }
    const Touch* FindTouch(FingerId finger) const;

    bool mouseWentDown() const { return mouse_.wentDown; }
    bool mouseWentUp() const { return mouse_.wentUp; }
    // The button was let go without a release of its own (focus lost).
    bool mouseCanceled() const { return mouse_.canceled; }
    bool mouseHeld() const { return mouse_.held; }
    // When the button went down (SteadySeconds), 0 when not known.
    double mouseDownTime() const { return mouse_.downTime; }
    Vec2 mousePosition() const { return mouse_.position; }
    Vec2 mouseWorldPosition() const { return ScreenToWorld(mouse_.position); }
    float scrollDelta() const { return scroll_; }
    // The focus was lost since the last frame.
    bool focusLost() const { return focusLost_; }
    // This frame brings a press or a release: a touch that began, ended or
    // was cancelled, the mouse button down or up, or the focus lost.
    bool pressedOrReleased() const;

    // Wakes `c` at every input stage that brings a press or a release, so a
    // component with nothing to do until the player acts can sleep until then.
    // Kept while its object lives.
    void WakeOnPress(Component& c);

    // --- Event times ---------------------------------------------------------
    // The app tells, before each step, when the previous step and this one
    // began (SteadySeconds), so an event can be placed between them.
    void SetFrameTimes(double previous, double current) {
        previousFrame_ = previous;
        currentFrame_ = current;
    }
    // Seconds from the previous step to an event of this frame, within the
    // frame; 0 for an event of unknown time, or when the app keeps no times
    // (tests, headless runs).
    float SincePreviousFrame(double eventTime) const;
    // When this step began, as the app told it (0 when it keeps no times).
    double frameStart() const { return currentFrame_; }

private:
    enum class Kind : std::uint8_t { Down, Move, Up, Cancel, Wheel };
    struct Event {
        Kind kind;
        bool mouse;
        FingerId finger;
        Vec2 position;
        float wheel;
        double time = 0;
    };
    struct Mouse {
        Vec2 position;
        bool held = false;
        bool wentDown = false;
        bool wentUp = false;
        bool canceled = false;
        double downTime = 0;
        bool changed() const { return wentDown || wentUp || canceled; }
    };

    void Push(const Event& e);
    // Applies the event, or returns false when it must wait for the next frame.
    bool Apply(const Event& e);
    bool ApplyMouse(const Event& e);
    bool ApplyTouch(const Event& e);
    Touch* FindMutable(FingerId finger);
    void BeginFrame();

    Camera camera_;
    DeviceKind device_ = DeviceKind::Other;

    std::array<Touch, kMaxTouches> touches_{};
    std::size_t touchCount_ = 0;
    Mouse mouse_;
    float scroll_ = 0;
    bool focusLost_ = false;
    bool focusLostQueued_ = false;

    std::array<Event, kQueueCapacity> queue_{};
    std::size_t queued_ = 0;
    Wakers wakeOnPress_;
    double previousFrame_ = 0, currentFrame_ = 0;
};

}  // namespace keyrain::platform
