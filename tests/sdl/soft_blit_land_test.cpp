#include "platform/sdl/soft_blit_land.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace keyrain::platform {
namespace {

// The wide loops land every pixel exactly as the narrow ones and the scalar
// arithmetic do, in every mode, tinted or not, over lengths that leave tails.
TEST(SoftBlitLand, WideLoopsLandWhatTheNarrowOnesDo) {
    std::mt19937 random(7);
    std::vector<std::uint32_t> src(67), dst(67);
    for (std::uint32_t& p : src)
        p = static_cast<std::uint32_t>(random());
    for (std::uint32_t& p : dst)
        p = static_cast<std::uint32_t>(random());
    src[0] = 0xFF000000u;  // opaque black, clear white: the edges of the arithmetic
    src[1] = 0x00FFFFFFu;
    const BlitPaint paints[] = {
        {BlitMode::Copy, 255, 255, 255, 255},  {BlitMode::Copy, 200, 10, 255, 128},
        {BlitMode::Blend, 255, 255, 255, 255}, {BlitMode::Blend, 255, 255, 255, 77},
        {BlitMode::Blend, 0, 140, 255, 255},   {BlitMode::Add, 255, 255, 255, 200},
        {BlitMode::Add, 30, 255, 90, 255},
    };
    // The scalar arithmetic, one pixel at a time.
    auto scalar = [](std::uint32_t s, std::uint32_t d, BlitPaint p) {
        switch (p.mode) {
            case BlitMode::Copy:
                return Land<BlitMode::Copy, true>(s, d, p.r, p.g, p.b, p.a);
            case BlitMode::Blend:
                return Land<BlitMode::Blend, true>(s, d, p.r, p.g, p.b, p.a);
            case BlitMode::Add:
                break;
        }
        return Land<BlitMode::Add, true>(s, d, p.r, p.g, p.b, p.a);
    };
    const LandLoops& own = OwnLandLoops();
    const LandLoops& wide = LandLoopsForThisCpu();
    for (const BlitPaint& paint : paints)
        for (const int count : {1, 3, 4, 8, 13, 67}) {
            std::vector<std::uint32_t> narrow = dst, widest = dst, expected = dst;
            own.Row(src.data(), narrow.data(), count, paint);
            wide.Row(src.data(), widest.data(), count, paint);
            for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i)
                expected[i] = scalar(src[i], dst[i], paint);
            const int mode = static_cast<int>(paint.mode), alpha = paint.a;
            EXPECT_EQ(narrow, expected)
                << "narrow, mode " << mode << ", alpha " << alpha << ", " << count << " pixels";
            EXPECT_EQ(widest, expected)
                << "wide, mode " << mode << ", alpha " << alpha << ", " << count << " pixels";
        }
}

// One colour blended over a row lands as the general blend does, pixel by pixel.
TEST(SoftBlitLand, OneColourBlendsOverARowAsEveryPixelWould) {
    std::mt19937 random(11);
    std::vector<std::uint32_t> dst(37);
    for (std::uint32_t& p : dst)
        p = static_cast<std::uint32_t>(random());
    for (const std::uint32_t colour : {0x01FFFFFFu, 0x80402010u, 0xB8000000u, 0xFEFF00FFu})
        for (const LandLoops* loops : {&OwnLandLoops(), &LandLoopsForThisCpu()}) {
            std::vector<std::uint32_t> got = dst, expected = dst;
            loops->blendOver(colour, got.data(), 37);
            for (std::uint32_t& d : expected)
                d = Land<BlitMode::Blend, false>(colour, d, 255, 255, 255, 255);
            EXPECT_EQ(got, expected) << std::hex << colour;
        }
}

}  // namespace
}  // namespace keyrain::platform
