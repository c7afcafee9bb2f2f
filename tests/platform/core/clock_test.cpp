#include "platform/core/clock.h"

#include <gtest/gtest.h>

#include <chrono>

namespace keyrain::platform {
namespace {

// At one frame a second a frame that is not woken takes about a second; a
// press ends the sleep at once, and a wake check that says no leaves it alone.
TEST(RealClock, APressEndsTheSleepAndOtherwiseItSleepsOut) {
    using Clock = std::chrono::steady_clock;
    auto seconds = [](Clock::time_point since) {
        return std::chrono::duration<double>(Clock::now() - since).count();
    };
    RealClock clock(1);
    int asked = 0;
    WakeCheck press = [&asked] { return ++asked >= 3; };
    Clock::time_point t0 = Clock::now();
    const float woken = clock.NextFrameOrWake(press);
    EXPECT_EQ(asked, 3);
    EXPECT_LT(seconds(t0), 0.5) << "the press did not end the sleep";
    EXPECT_LT(woken, 0.5f);

    // The early frame kept the schedule: this one ends at the second's end.
    WakeCheck never = [] { return false; };
    clock.NextFrameOrWake(never);
    EXPECT_GT(seconds(t0), 0.9) << "the frame ended without a press";
}

TEST(RealClock, AFrameDueNowComesAtOnceAndTheScheduleGoesOnFromIt) {
    using Clock = std::chrono::steady_clock;
    RealClock clock(1);
    const Clock::time_point t0 = Clock::now();
    clock.DueNow();
    clock.NextFrame();
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - t0).count(), 0.5)
        << "the frame due now waited for its period";
    clock.NextFrame();
    EXPECT_GT(std::chrono::duration<double>(Clock::now() - t0).count(), 0.9)
        << "the next frame did not keep the period";
}

}  // namespace
}  // namespace keyrain::platform
