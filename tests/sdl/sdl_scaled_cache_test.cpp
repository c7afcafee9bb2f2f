#include "platform/sdl/sdl_scaled_cache.h"

#include <gtest/gtest.h>

#include <vector>

namespace keyrain::platform {
namespace {

// A busy screen stretches many parts each frame: every one asked for in two
// frames running is kept from then on, however many others come between.
TEST(SdlScaledCache, KeepsEveryPartOfABusyScreenAskedForTwice) {
    std::vector<std::uint32_t> pixels(64 * 64, 0x80402010u);
    const BlitSource source{pixels.data(), 64, 64, 64};
    SdlScaledCache cache;
    constexpr int kParts = 150;  // each 40 x 40: well inside three screens' room
    auto frame = [&] {
        cache.NextFrame(540, 960);
        int kept = 0;
        for (int i = 0; i < kParts; ++i)
            kept += cache.Find(static_cast<TextureId>(1 + i % 7), source, {i % 8, 0, 48, 48}, 40,
                               40 + i / 56) != nullptr;
        return kept;
    };
    EXPECT_EQ(frame(), 0);  // first asked: drawn stretched
    EXPECT_EQ(frame(), kParts);
    EXPECT_EQ(frame(), kParts);
    cache.Forget(3);
    const int afterForget = frame();
    EXPECT_LT(afterForget, kParts);  // texture 3's copies are made again
    EXPECT_EQ(frame(), kParts);
}

// A copy the size of the output is kept from its first frame; one a pixel
// smaller waits for its second.
TEST(SdlScaledCache, KeepsABackdropFromItsFirstFrame) {
    std::vector<std::uint32_t> pixels(18 * 32, 0xFF804020u);
    const BlitSource source{pixels.data(), 18, 18, 32};
    SdlScaledCache cache;
    cache.NextFrame(54, 96);
    EXPECT_NE(cache.Find(1, source, {0, 0, 18, 32}, 54, 96), nullptr);
    EXPECT_EQ(cache.Find(2, source, {0, 0, 18, 32}, 54, 95), nullptr);
    cache.NextFrame(54, 96);
    EXPECT_NE(cache.Find(2, source, {0, 0, 18, 32}, 54, 95), nullptr);
}

}  // namespace
}  // namespace keyrain::platform
