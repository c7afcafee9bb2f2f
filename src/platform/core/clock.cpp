/*
 * Turns steady-clock readings into frame times, either sleeping until a due time that moves on by
 * one period per frame or only measuring between calls. Both cap the time they return, so a long
 * stall is dropped, not caught up.
 */
#include "platform/core/clock.h"

#include <algorithm>
#include <thread>

namespace keyrain::platform {

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

RealClock::RealClock(int targetFrameRate) {
    SetTargetFrameRate(targetFrameRate);
    last_ = Clock::now();
    next_ = last_ + period_;
}

void RealClock::SetTargetFrameRate(int fps) {
    fps = std::clamp(fps, 1, 1000);
    period_ = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
}

float RealClock::NextFrame() {
    return Sleep(nullptr);
}

float RealClock::NextFrameOrWake(WakeCheck& wake) {
    return Sleep(&wake);
}

// An early wake leaves next_ alone, so the following call still waits for that due time.
// Otherwise, with a 10 ms period, being 3 ms late puts the next frame 7 ms away, while 12 ms late
// starts afresh 10 ms from now.
float RealClock::Sleep(WakeCheck* wake) {
    constexpr auto kPoll = std::chrono::milliseconds(1);
    auto now = Clock::now();
    bool early = false;
    while (now < next_) {
        if (wake && *wake && (*wake)()) {
            early = true;
            break;
        }
        // Slices of 1 ms let the wake check be asked again between sleeps.
        std::this_thread::sleep_until(wake ? std::min(next_, now + kPoll) : next_);
        now = Clock::now();
    }
    // Schedule from the ideal time so the rate holds; resync after a stall.
    if (!early) next_ = (now - next_ > period_) ? now + period_ : next_ + period_;
    float dt = std::chrono::duration<float>(now - last_).count();
    last_ = now;
    return std::min(dt, kMaxFrame);
}

float HostPacedClock::NextFrame() {
    const Clock::time_point now = Clock::now();
    const float dt = last_ == Clock::time_point{}
                         ? 1.0f / 60.0f
                         : std::chrono::duration<float>(now - last_).count();
    last_ = now;
    return std::min(dt, RealClock::kMaxFrame);
}

}  // namespace keyrain::platform
