#include "platform/sdl/sdl_render_backend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/pixel_image.h"

namespace keyrain::platform {
namespace {

// A soft ring on a 128-pixel square; `floor` is the alpha left around it
// (0: its middle and corners are fully clear).
PixelImage SoftRing(std::uint8_t floor) {
    PixelImage p;
    p.width = p.height = 128;
    p.rgba.assign(128 * 128 * 4, 255);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const float r =
                std::hypot(static_cast<float>(x) - 63.5f, static_cast<float>(y) - 63.5f);
            const float a = 240.f * std::max(0.f, 1.f - std::abs(r - 46.f) / 12.f);
            p.rgba[static_cast<std::size_t>(y * 128 + x) * 4 + 3] =
                std::max(floor, static_cast<std::uint8_t>(a));
        }
    return p;
}

// The ring blown up six times, tinted and translucent, reaching past the output.
PixelImage DrawBlownUp(const PixelImage& picture) {
    std::string error;
    auto device = SdlRenderBackend::Offscreen(400, 300, error);
    EXPECT_TRUE(device) << error;
    if (!device) return {};
    const TextureId t = device->CreateTexture(
        {picture.width, picture.height, picture.width * 4, picture.rgba.data()});
    EXPECT_NE(t, 0u);
    device->Clear(Color::Hex(0x304050));
    const Rgba8 tint{255, 200, 120, 180};
    const float x0 = -250, y0 = -300, x1 = x0 + 768, y1 = y0 + 768;
    const std::vector<Vertex> quad{
        {x0, y1, tint, 0, 1}, {x1, y1, tint, 1, 1}, {x1, y0, tint, 1, 0}, {x0, y0, tint, 0, 0}};
    const std::vector<int> indices{0, 1, 2, 0, 2, 3};
    device->DrawTriangles(t, BlendMode::Alpha, quad, indices);
    PixelImage out;
    EXPECT_TRUE(device->ReadPixels(out));
    return out;
}

// A blown-up copy skips the clear parts of its picture: what it draws matches
// the same picture without clear parts, with no seam or doubled line where
// the skipped parts meet the drawn ones.
TEST(SdlRenderBackend, ABlownUpPictureLooksTheSameWhenItsClearPartsAreSkipped) {
    const PixelImage skipped = DrawBlownUp(SoftRing(0));
    const PixelImage whole = DrawBlownUp(SoftRing(1));
    ASSERT_EQ(skipped.rgba.size(), whole.rgba.size());
    ASSERT_FALSE(skipped.rgba.empty());
    int worst = 0, lit = 0;
    std::size_t at = 0;
    for (std::size_t i = 0; i < skipped.rgba.size(); ++i) {
        const int d = std::abs(skipped.rgba[i] - whole.rgba[i]);
        if (d > worst) worst = d, at = i / 4;
        // The ring shows: the background's red channel is 0x30.
        if (i % 4 == 0 && whole.rgba[i] > 0x30 + 60) ++lit;
    }
    EXPECT_GT(lit, 10000);
    EXPECT_LE(worst, 6) << "at x " << at % 400 << ", y " << at / 400;
}

}  // namespace
}  // namespace keyrain::platform
