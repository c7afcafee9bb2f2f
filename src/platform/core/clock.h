// Frame clocks: the real one paces the app at its target frame rate; the fixed
// one steps 1/60 s exactly, so tests and headless runs are deterministic.
#pragma once

#include <chrono>

namespace keyrain::platform {

class FrameClock {
public:
    virtual ~FrameClock() = default;
    // Waits until the next frame is due and returns its frame time in seconds.
    virtual float NextFrame() = 0;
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
    // Sleeps to hold the target rate; a long stall (a debugger, a dragged
    // window) is reported as at most kMaxFrame so the game does not leap.
    float NextFrame() override;
    static constexpr float kMaxFrame = 0.1f;

private:
    using Clock = std::chrono::steady_clock;
    Clock::duration period_;
    Clock::time_point last_;
    Clock::time_point next_;
};

}  // namespace keyrain::platform
