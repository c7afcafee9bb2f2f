/*
 * Drives a recording haptics object from a hand-set clock: impacts at 0, 1 and 2, switched off for
 * the middle one, leave pulses at 0 and 2.
 */
#include "platform/device/haptics.h"

#include <gtest/gtest.h>

namespace keyrain::platform {
namespace {

TEST(Haptics, SwitchedOffMeansNoPulse) {
    double now = 0;
    RecordingHaptics h([&now] { return now; });
    h.RigidImpact();
    h.SetEnabled(false);
    now = 1;
    h.RigidImpact();
    h.SetEnabled(true);
    now = 2;
    h.RigidImpact();
    EXPECT_EQ(h.pulses(), 2);
    EXPECT_EQ(h.times(), (std::vector<double>{0, 2}));
}

}  // namespace
}  // namespace keyrain::platform
