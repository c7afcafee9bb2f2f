// Frame clocks: the real one paces the app at its target frame rate; the fixed
// one steps 1/60 s exactly, so tests and headless runs are deterministic.
#pragma once

#include <chrono>

#include "platform/core/inplace_function.h"

namespace keyrain::platform {

// Seconds on the steady clock (from an arbitrary start): the one time line of
// event times and frame times, whatever the device's own stamps are.
double SteadySeconds();

// Asked while a clock sleeps: true ends the sleep at once (a press waiting).
using WakeCheck = InplaceFunction<bool()>;

class FrameClock {
public:
    virtual ~FrameClock() = default;
    // Waits until the next frame is due and returns its frame time in seconds.
    virtual float NextFrame() = 0;
    // The same, but a wait ends as soon as `wake` says so.
    virtual float NextFrameOrWake(WakeCheck& /*wake*/) { return NextFrame(); }
};

class FixedClock final : public FrameClock {
public:
    explicit FixedClock(float step = 1.0f / 60.0f) : step_(step) {}
    float NextFrame() override { return step_; }
    float step() const { return step_; }

private:
    float step_;
};

class RealClock final : public FrameClock {
public:
    explicit RealClock(int targetFrameRate = 60);
    void SetTargetFrameRate(int fps);
    // The next frame is due at once (the first: nothing is on screen yet); the schedule goes on
    // from it.
    void DueNow() { next_ = Clock::now(); }
    // Sleeps to hold the target rate; a long stall (a debugger, a dragged
    // window) is reported as at most kMaxFrame so the game does not leap.
    float NextFrame() override;
    // Asks `wake` about once a millisecond while it sleeps. A frame that wakes
    // early leaves the schedule as it was, so the rate holds on average and a
    // tap is stepped as soon as it comes instead of up to a frame later.
    float NextFrameOrWake(WakeCheck& wake) override;
    static constexpr float kMaxFrame = 0.1f;

private:
    using Clock = std::chrono::steady_clock;
    float Sleep(WakeCheck* wake);

    Clock::duration period_;
    Clock::time_point last_;
    Clock::time_point next_;
};

// For a loop its host calls once per frame (a browser's animation frames): it never sleeps and
// gives the time since the last frame, at most RealClock::kMaxFrame (the first: a 60th).
class HostPacedClock final : public FrameClock {
public:
    float NextFrame() override;

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point last_{};
};

}  // namespace keyrain::platform
