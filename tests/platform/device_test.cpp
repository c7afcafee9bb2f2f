/*
 * Sends links to a device with a recording opener, and impacts to a recording haptics object, and
 * checks what gets through. A refused link must both return false and leave no entry in the
 * opener's list.
 */
#include <gtest/gtest.h>

#include "platform/device.h"
#include "platform/haptics.h"

namespace keyrain::platform {
namespace {

TEST(Device, OnlyCheckedLinksReachTheOpenerAsOneArgument) {
    auto opener = std::make_unique<RecordingLinkOpener>();
    // Taken before the move: ownership passes to the device but the object stays where it is, so
    // the list can still be read.
    RecordingLinkOpener& seen = *opener;
    Device device(std::move(opener));
    for (const char* good : {"https://keyrain.example/privacy", "market://details?id=com.keyrain.game"})
        EXPECT_TRUE(device.OpenLink(good)) << good;
    for (const char* bad : {"", "file:///etc/passwd", "javascript:alert(1)", "https://x.example/a b",
                            "https://x.example/$(reboot)'", "https://x.example/\n", "https://"})
        EXPECT_FALSE(device.OpenLink(bad)) << bad;
    EXPECT_EQ(seen.opened, (std::vector<std::string>{"https://keyrain.example/privacy",
                                                     "market://details?id=com.keyrain.game"}));
}

TEST(Haptics, SwitchedOffMeansNoPulse) {
    RecordingHaptics h;
    h.RigidImpact();
    h.SetEnabled(false);
    h.RigidImpact();
    h.SetEnabled(true);
    h.RigidImpact();
    EXPECT_EQ(h.pulses(), 2);
}

}  // namespace
}  // namespace keyrain::platform
