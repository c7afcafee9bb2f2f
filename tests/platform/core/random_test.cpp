/*
 * Checks the random generator at the edges of the int range and its replay from a seed. The seeds
 * are fixed, so a failure repeats on each run.
 */
#include "platform/core/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

namespace keyrain::platform {
namespace {

TEST(Random, IntegerRangesHitEveryValueAndNeverTheEnd) {
    Random r(7);
    struct Case {
        int min, maxExclusive;
    };
    // None of these spans exceeds five values, so a thousand draws find them all unless one is
    // unreachable.
    for (Case c : {Case{0, 1}, Case{0, 4}, Case{-3, 2}, Case{INT_MAX - 2, INT_MAX},
                   Case{INT_MIN, INT_MIN + 3}}) {
        std::set<int> seen;
        for (int i = 0; i < 1000; ++i) {
            const int v = r.Range(c.min, c.maxExclusive);
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.maxExclusive);
            seen.insert(v);
        }
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(c.maxExclusive - c.min)) << c.min;
    }
    for (int i = 0; i < 1000; ++i) {
        // The span is 4294967295, too large for an int, so the width has to be computed in a wider
        // or unsigned type.
        const int v = r.Range(INT_MIN, INT_MAX);  // the widest span must not overflow
        ASSERT_LT(v, INT_MAX);
    }
    // Empty and reversed ranges give back the minimum.
    EXPECT_EQ(r.Range(5, 5), 5);
    EXPECT_EQ(r.Range(5, -5), 5);
}

TEST(Random, TheSameSeedReplaysTheSameRun) {
    auto run = [](Random& r) {
        std::vector<float> out;
        for (int i = 0; i < 8; ++i)
            out.push_back(r.Value());
        out.push_back(static_cast<float>(r.Range(0, 1000)));
        out.push_back(r.InsideUnitCircle().x);
        return out;
    };
    Random a(42), b(1);
    const auto first = run(a);
    // Running b first also moves its state on, so the equality below shows that Seed discards
    // whatever was drawn before.
    EXPECT_NE(run(b), first);
    b.Seed(42);
    EXPECT_EQ(run(b), first);
}

}  // namespace
}  // namespace keyrain::platform
