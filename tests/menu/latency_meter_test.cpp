/*
 * Feeds a latency meter made-up tap times and checks the mean offset, spread and tap count it
 * reads back. Times are plain seconds passed in, so nothing waits on a real clock. Start comes
 * before the taps, since the click times that ClickTime returns, and that taps are placed around,
 * follow from its first click and period.
 */
#include "menu/latency_meter.h"

#include <gtest/gtest.h>

#include <vector>

namespace keyrain {
namespace {

constexpr double kFirst = 5.0, kPeriod = 0.6;

// Taps `late` seconds after every click, count-in included, each a few ms off.
LatencyMeter Played(double late) {
    LatencyMeter m;
    m.Start(kFirst, kPeriod);
    // The five values average -0.0002, so the measured offset can be held to within 0.002 of
    // `late`.
    constexpr double kJitter[] = {0.004, -0.003, 0.001, -0.005, 0.002};
    for (int i = 0; i < LatencyMeter::kClicks; ++i)
        m.Tap(m.ClickTime(i) + late + kJitter[i % 5]);
    return m;
}

TEST(LatencyMeter, MeasuresTheMeanOffsetOfSteadyTapsAndTheirSpread) {
    struct Case {
        double late;
        double offset;  // expected, seconds
    };
    // The last case is cut to kLimit. With jitter its taps come up to 0.294 after their click,
    // still under half the 0.6 period, so they are not nearer to the next one.
    for (const Case c : {Case{0.030, 0.030}, Case{-0.040, -0.040}, Case{0.180, 0.180},
                         Case{0.290, LatencyMeter::kLimit}}) {
        SCOPED_TRACE(c.late);
        const LatencyReading r = Played(c.late).Reading();
        EXPECT_TRUE(r.enough);
        EXPECT_EQ(r.taps, LatencyMeter::kMeasured - LatencyMeter::kWarmUp);
        EXPECT_NEAR(r.offset, c.offset, 0.002);
        EXPECT_GT(r.spread, 0.001);
        EXPECT_LT(r.spread, 0.005);
    }
}

TEST(LatencyMeter, IgnoresTheCountInTheWarmUpOutliersAndSecondTaps) {
    using Extra = std::vector<std::pair<int, double>>;
    const int firstMeasured = LatencyMeter::kCountIn + LatencyMeter::kWarmUp;
    struct Case {
        const char* what;
        Extra extra;
        int taps;
    };
    const Case cases[] = {
        {"nothing else", {}, 14},
        // Taps on the count-in and the warm-up clicks, far off the beat.
        {"count-in", {{0, 0.2}, {1, -0.2}, {3, 0.25}}, 14},
        {"warm-up", {{LatencyMeter::kCountIn, 0.2}, {LatencyMeter::kCountIn + 1, -0.25}}, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LatencyMeter m;
        m.Start(kFirst, kPeriod);
        for (const auto& [click, offset] : c.extra)
            EXPECT_FALSE(m.Tap(m.ClickTime(click) + offset));
        for (int i = firstMeasured; i < LatencyMeter::kClicks; ++i)
            EXPECT_TRUE(m.Tap(m.ClickTime(i) + 0.05));
        const LatencyReading r = m.Reading();
        EXPECT_EQ(r.taps, c.taps);
        EXPECT_NEAR(r.offset, 0.05, 1e-9);
    }
    // A missed beat caught late, and a tap of a click tapped already, change nothing.
    LatencyMeter m;
    m.Start(kFirst, kPeriod);
    for (int i = firstMeasured; i < LatencyMeter::kClicks; ++i) {
        // Click 9 gets only this late tap, so 13 of the 14 measured clicks count. Averaged in, it
        // would pull the offset to about (13 * 0.05 + 0.27) / 14 = 0.066, outside the tolerance
        // below.
        if (i == 9) {
            m.Tap(m.ClickTime(i) + 0.27);  // came in near the next click: an outlier
            continue;
        }
        m.Tap(m.ClickTime(i) + 0.05 + (i % 2 ? 0.004 : -0.004));
        EXPECT_FALSE(m.Tap(m.ClickTime(i) + 0.09)) << "a double tap";
    }
    const LatencyReading r = m.Reading();
    EXPECT_EQ(r.taps, 13) << "the outlier left out";
    EXPECT_NEAR(r.offset, 0.05, 0.002);
}

TEST(LatencyMeter, NeedsEnoughTapsAndKnowsWhenTheClicksAreOver) {
    LatencyMeter m;
    m.Start(kFirst, kPeriod);
    for (int i = 6; i < 6 + LatencyMeter::kMinTaps - 1; ++i)
        m.Tap(m.ClickTime(i) + 0.02);
    EXPECT_FALSE(m.Reading().enough);
    m.Tap(m.ClickTime(6 + LatencyMeter::kMinTaps - 1) + 0.02);
    EXPECT_TRUE(m.Reading().enough);
    EXPECT_EQ(LatencyMeter{}.Reading().taps, 0);

    EXPECT_EQ(m.ClickAt(kFirst - 0.01), -1);
    EXPECT_EQ(m.ClickAt(kFirst + 0.01), 0);
    // Halfway to click 8 the answer is still 7: ClickAt gives the latest click reached, not the
    // nearest.
    EXPECT_EQ(m.ClickAt(m.ClickTime(7) + 0.3), 7);
    const double last = m.ClickTime(LatencyMeter::kClicks - 1);
    // The run ends half a period (0.3) after the last click, which leaves time for a late tap on
    // it.
    EXPECT_FALSE(m.Done(last + 0.29));
    EXPECT_TRUE(m.Done(last + 0.3));
    EXPECT_FALSE(m.Tap(last + kPeriod)) << "after the last click";
}

}  // namespace
}  // namespace keyrain
