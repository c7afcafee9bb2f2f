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
