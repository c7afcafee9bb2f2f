/*
 * Takes each key and pad button through its name and back, using the enum values as loop counters
 * up to kKeyCount and kPadButtonCount. Keys are also read in lower case, and a few spellings are
 * pinned by hand so that the names themselves cannot drift.
 */
#include "platform/app/key.h"

#include <gtest/gtest.h>

#include <string>

namespace keyrain::platform {
namespace {

// Every key and pad button has a name that reads back to it, in any letter case.
TEST(KeyNames, EveryNameReadsBackAndUnknownNamesAreNone) {
    // Starts at 1, so the key with value 0 is left out of the round trip.
    for (std::size_t i = 1; i < kKeyCount; ++i) {
        const Key key = static_cast<Key>(i);
        const std::string name(KeyName(key));
        ASSERT_FALSE(name.empty()) << i;
        EXPECT_EQ(KeyFromName(name), key) << name;
        std::string lower = name;
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(KeyFromName(lower), key) << lower;
    }
    for (std::size_t i = 0; i < kPadButtonCount; ++i) {
        const PadButton button = static_cast<PadButton>(i);
        PadButton read{};
        ASSERT_TRUE(PadButtonFromName(PadButtonName(button), read)) << i;
        EXPECT_EQ(read, button);
    }
    const struct {
        const char* name;
        Key key;
    } spelled[] = {{"D", Key::D}, {"7", Key::Digit7}, {"F10", Key::F10}, {"Space", Key::Space}};
    for (const auto& s : spelled)
        EXPECT_EQ(KeyFromName(s.name), s.key) << s.name;
    PadButton unused{};
    // An unknown key reads as Key::Other, while an unknown pad button is reported by the returned
    // false.
    for (const char* unknown : {"", "Spacebar", "F13", "Other"}) {
        EXPECT_EQ(KeyFromName(unknown), Key::Other) << unknown;
        EXPECT_FALSE(PadButtonFromName(unknown, unused)) << unknown;
    }
}

}  // namespace
}  // namespace keyrain::platform
