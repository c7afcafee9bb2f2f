#include "platform/app/frame_stats.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace keyrain::platform {
namespace {

TEST(FrameStats, PercentilesAreTheRankedFramesToTheBin) {
    struct Case {
        std::vector<double> ms;
        double p;
        double expectMs;
    };
    const Case cases[] = {
        {{}, 0.5, 0},                                 // no frames
        {{2}, 0.99, 2},                               // one frame is every percentile
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 0.5, 5},    // the 5th of 10
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 0.99, 10},  // rank rounds up
        {{1, 1, 1, 1, 1, 1, 1, 1, 1, 40}, 0.9, 1},    // one slow frame of ten is above p90
        {{1, 1, 1, 1, 1, 1, 1, 1, 1, 40}, 0.95, 40},  // and is the p95
        {{3, 900}, 1.0, 900},                         // beyond the last bin: the true maximum
    };
    for (const Case& c : cases) {
        FrameStats stats;
        for (double ms : c.ms)
            stats.Add(ms / 1000.0);
        EXPECT_NEAR(stats.Percentile(c.p) * 1000.0, c.expectMs, 0.011)
            << c.ms.size() << " frames, p" << c.p;
    }
}

// The logic part of a frame takes microseconds: finer bins tell them apart,
// and a clear keeps the bin width.
TEST(FrameStats, FinerBinsResolveMicroseconds) {
    FrameStats stats(0.5e-6);
    for (int round = 0; round < 2; ++round) {
        for (double us : {12.2, 14.9, 13.1, 40.0})
            stats.Add(us * 1e-6);
        EXPECT_NEAR(stats.Percentile(0.5) * 1e6, 13.5, 1e-6);  // 13.1 to its bin's edge
        EXPECT_NEAR(stats.Percentile(0.75) * 1e6, 15.0, 1e-6);
        EXPECT_NEAR(stats.last() * 1e6, 40.0, 1e-9);
        stats.Clear();
    }
    FrameStats coarse, fine(0.5e-6);
    for (FrameStats* s : {&coarse, &fine}) {
        s->Add(12.2e-6);
        s->Add(14.9e-6);
    }
    EXPECT_NEAR(coarse.Percentile(0.5) * 1e6, 14.9, 1e-6);  // one 10 µs bin holds both
    EXPECT_NEAR(fine.Percentile(0.5) * 1e6, 12.5, 1e-6);
}

TEST(FrameStats, KeepsTheMaximumAndCountsBadTimesAsInstant) {
    FrameStats stats;
    for (double s : {0.004, 0.031, -1.0, 0.002})
        stats.Add(s);
    stats.Add(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(stats.count(), 5u);
    EXPECT_DOUBLE_EQ(stats.max(), 0.031);
    EXPECT_NEAR(stats.Percentile(0.4), 0.0, 1e-5);  // the two bad ones rank first, at zero
    stats.Clear();
    EXPECT_EQ(stats.count(), 0u);
    EXPECT_EQ(stats.max(), 0.0);
}

}  // namespace
}  // namespace keyrain::platform
