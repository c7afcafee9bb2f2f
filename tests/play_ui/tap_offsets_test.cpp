/*
 * Checks the mean, median and histogram of tap offsets in milliseconds, each built from a literal
 * list that Of passes through Add.
 */
#include "play_ui/tap_offsets.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace keyrain {
namespace {

TapOffsets Of(std::initializer_list<double> ms) {
    TapOffsets o;
    for (double m : ms)
        o.Add(m);
    return o;
}

TEST(TapOffsets, MeanAndMedianOfTheRatedPresses) {
    struct Case {
        std::initializer_list<double> ms;
        double mean;
        int p50;
    };
    // An even count takes the lower middle press: 20 from -20, 20, 30, 50. In the last case the
    // middle press is 800 but P50 gives 500, while the mean still uses the full values.
    for (const Case& c :
         {Case{{}, 0, 0}, Case{{-30, -10, 40}, 0, -10}, Case{{12.4}, 12.4, 12},
          Case{{-20, 20, 30, 50}, 20, 20}, Case{{-900, 900, 800}, 800.0 / 3, 500}}) {
        const TapOffsets o = Of(c.ms);
        EXPECT_DOUBLE_EQ(o.Mean(), c.mean);
        EXPECT_EQ(o.P50(), c.p50);
    }
}

TEST(TapOffsets, BinsAreCentredOnThePerfectPointAndTheEdgesTakeTheRest) {
    constexpr int kMiddle = TapOffsets::kBins / 2;
    struct Case {
        int ms;
        int bin;
    };
    // The middle bin runs from -10 up to but not including 10, so 9 stays and 10 moves on.
    for (const Case c :
         {Case{0, kMiddle}, Case{9, kMiddle}, Case{-10, kMiddle}, Case{10, kMiddle + 1},
          Case{-11, kMiddle - 1}, Case{-500, 0}, Case{500, TapOffsets::kBins - 1}}) {
        SCOPED_TRACE(c.ms);
        EXPECT_EQ(TapOffsets::BinOf(c.ms), static_cast<std::size_t>(c.bin));
    }
    const TapOffsets::Counts counts = Of({-2000, -3, 4, 2000, 2000}).Histogram();
    EXPECT_EQ(counts.front(), 1);
    EXPECT_EQ(counts[kMiddle], 2);
    EXPECT_EQ(counts.back(), 2);
}

}  // namespace
}  // namespace keyrain
