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

// A smooth picture: colour ramps across and down, alpha ramping from clear
// to opaque along the diagonal (all opaque when `opaque`).
PixelImage Ramp(int w, int h, bool opaque) {
    PixelImage p;
    p.width = w;
    p.height = h;
    p.rgba.resize(static_cast<std::size_t>(w * h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* px = &p.rgba[static_cast<std::size_t>(y * w + x) * 4];
            px[0] = static_cast<std::uint8_t>(255 * x / (w - 1));
            px[1] = static_cast<std::uint8_t>(255 * y / (h - 1));
            px[2] = 160;
            px[3] = opaque ? 255 : static_cast<std::uint8_t>(255 * (x + y) / (w + h - 2));
        }
    return p;
}

struct Copy {
    const char* what;
    BlendMode blend;
    Rgba8 tint;
    float x0, y0, x1, y1;  // where it lands, in output pixels
    bool opaque;           // an opaque picture, drawn solid
    int tolerance;         // per channel, against SDL's own drawing
    bool flat = false;     // the picture is all one translucent colour
};

// Draws an opaque backdrop and then `c` over it: through our blitter into the
// offscreen surface, or (`sdl`) through SDL's own copies into a capture.
PixelImage DrawCopy(const Copy& c, bool sdl) {
    std::string error;
    auto device = SdlRenderBackend::Offscreen(200, 150, error);
    EXPECT_TRUE(device) << error;
    if (!device) return {};
    const PixelImage backdrop = Ramp(50, 40, true);
    PixelImage picture = Ramp(64, 48, c.opaque);
    if (c.flat)
        for (std::size_t i = 0; i < picture.rgba.size(); i += 4) {
            const std::uint8_t px[] = {200, 90, 40, 150};
            std::copy(px, px + 4, picture.rgba.begin() + static_cast<std::ptrdiff_t>(i));
        }
    const TextureId b = device->CreateTexture(
        {backdrop.width, backdrop.height, backdrop.width * 4, backdrop.rgba.data()});
    const TextureId t = device->CreateTexture(
        {picture.width, picture.height, picture.width * 4, picture.rgba.data()});
    if (sdl) {
        EXPECT_TRUE(device->BeginCapture(200, 150));
    }
    device->Clear(Color::Hex(0x203040));
    const std::vector<int> indices{0, 1, 2, 0, 2, 3};
    auto quad = [&](TextureId id, BlendMode blend, Rgba8 tint, float x0, float y0, float x1,
                    float y1) {
        const std::vector<Vertex> v{
            {x0, y1, tint, 0, 1}, {x1, y1, tint, 1, 1}, {x1, y0, tint, 1, 0}, {x0, y0, tint, 0, 0}};
        device->DrawTriangles(id, blend, v, indices);
    };
    quad(b, BlendMode::Alpha, {}, 20, 10, 170, 130);  // 3x: smooth both ways
    quad(t, c.blend, c.tint, c.x0, c.y0, c.x1, c.y1);
    PixelImage out;
    EXPECT_TRUE(sdl ? device->EndCapture(out) : device->ReadPixels(out));
    return out;
}

// Our blitter draws what SDL's software renderer drew: blends, tints, adds,
// stretches and cuts copies at the output's edge the same way, within a few
// levels (rounding; a small stretch SDL samples nearest, ours smoothly).
TEST(SdlRenderBackend, OurBlitterDrawsWhatSdlDrew) {
    const Copy copies[] = {
        {"unscaled, translucent", BlendMode::Alpha, {}, 30, 20, 94, 68, false, 2},
        {"tinted, faded", BlendMode::Alpha, {200, 120, 255, 150}, 30, 20, 94, 68, false, 2},
        {"additive", BlendMode::Additive, {255, 255, 255, 200}, 30, 20, 94, 68, false, 2},
        {"opaque, solid", BlendMode::Alpha, {}, 30, 20, 94, 68, true, 2},
        {"squeezed", BlendMode::Alpha, {}, 10, 10, 58, 46, false, 6},
        {"blown up past the edges",
         BlendMode::Alpha,
         {255, 230, 200, 220},
         -60,
         -40,
         260,
         200,
         false,
         6},
        {"one colour, blown up",
         BlendMode::Alpha,
         {255, 255, 255, 200},
         5,
         5,
         190,
         140,
         false,
         2,
         true},
        {"one colour, squeezed and tinted",
         BlendMode::Alpha,
         {100, 255, 180, 255},
         40,
         30,
         80,
         60,
         false,
         2,
         true},
    };
    for (const Copy& c : copies) {
        const PixelImage ours = DrawCopy(c, false), sdls = DrawCopy(c, true);
        ASSERT_EQ(ours.rgba.size(), sdls.rgba.size()) << c.what;
        ASSERT_FALSE(ours.rgba.empty()) << c.what;
        int worst = 0;
        std::size_t at = 0;
        for (std::size_t i = 0; i < ours.rgba.size(); ++i)
            if (int d = std::abs(ours.rgba[i] - sdls.rgba[i]); d > worst) worst = d, at = i / 4;
        EXPECT_LE(worst, c.tolerance) << c.what << ": at x " << at % 200 << ", y " << at / 200;
    }
}

// Stretched pictures look the same on the frame they are first drawn (stretched as drawn),
// once their stretched copy is kept, and after other copies pushed theirs out of
// the way or moved them: four full-screen copies take turns in room for three.
TEST(SdlRenderBackend, AStretchedPictureLooksTheSameKeptOrNotAndAfterOthersCameAndWent) {
    std::string error;
    auto device = SdlRenderBackend::Offscreen(200, 150, error);
    ASSERT_TRUE(device) << error;
    std::vector<TextureId> pictures;
    for (int i = 0; i < 4; ++i) {
        PixelImage p = Ramp(50 + 10 * i, 40, i % 2 == 0);
        for (std::size_t at = 2; at < p.rgba.size(); at += 4)
            p.rgba[at] = static_cast<std::uint8_t>(60 * i);
        pictures.push_back(device->CreateTexture({p.width, p.height, p.width * 4, p.rgba.data()}));
        ASSERT_NE(pictures.back(), 0u);
    }
    const std::vector<int> indices{0, 1, 2, 0, 2, 3};
    auto frame = [&](TextureId t) {
        device->Clear(Color::Hex(0x203040));
        const Rgba8 tint{};
        const std::vector<Vertex> v{
            {0, 150, tint, 0, 1}, {200, 150, tint, 1, 1}, {200, 0, tint, 1, 0}, {0, 0, tint, 0, 0}};
        device->DrawTriangles(t, BlendMode::Alpha, v, indices);
        PixelImage out;
        EXPECT_TRUE(device->ReadPixels(out));
        return out.rgba;
    };
    std::vector<std::vector<std::uint8_t>> first(pictures.size());
    for (const std::size_t i : {0, 1, 2, 3, 1, 2, 0, 3}) {
        const std::vector<std::uint8_t> shown = frame(pictures[i]);
        if (first[i].empty()) first[i] = shown;
        EXPECT_EQ(shown, first[i]) << "picture " << i;
        for (int n = 0; n < 3; ++n)  // kept from the second frame on
            EXPECT_EQ(frame(pictures[i]), first[i]) << "picture " << i << ", frame " << n;
    }
}

// A band of changed rows sent alone draws what sending the whole picture
// draws: inked, clear and opaque parts alike, the band crossing the cells the
// device measures them in or not, at the edges or inside.
TEST(SdlRenderBackend, ABandOfRowsSentAloneDrawsAsTheWholePictureSent) {
    struct Band {
        int first, rows;
    };
    const Band bands[] = {{0, 7}, {5, 30}, {16, 16}, {40, 88}, {127, 1}};
    const std::vector<int> indices{0, 1, 2, 0, 2, 3};
    for (const Band& band : bands) {
        // Clear to start with; the band becomes part ring, part solid rows.
        PixelImage picture;
        picture.width = picture.height = 128;
        picture.rgba.assign(128 * 128 * 4, 0);
        const PixelImage ring = SoftRing(0);
        auto draw = [&](SdlRenderBackend& device, TextureId t) {
            device.Clear(Color::Hex(0x304050));
            // Stretched to fit (a kept copy), and blown up past the output.
            for (const float k : {2.f, 6.f}) {
                const Rgba8 tint{};
                const float x0 = 150 - 64 * k, y0 = 128 - 64 * k, x1 = x0 + 128 * k,
                            y1 = y0 + 128 * k;
                const std::vector<Vertex> v{{x0, y1, tint, 0, 1},
                                            {x1, y1, tint, 1, 1},
                                            {x1, y0, tint, 1, 0},
                                            {x0, y0, tint, 0, 0}};
                device.DrawTriangles(t, BlendMode::Alpha, v, indices);
            }
            PixelImage out;
            EXPECT_TRUE(device.ReadPixels(out));
            return out.rgba;
        };
        std::string error;
        auto banded = SdlRenderBackend::Offscreen(300, 256, error);
        auto whole = SdlRenderBackend::Offscreen(300, 256, error);
        ASSERT_TRUE(banded && whole) << error;
        const PixelsView view{128, 128, 128 * 4, picture.rgba.data()};
        const TextureId b = banded->CreateTexture(view);
        for (int n = 0; n < 2; ++n)  // drawn twice: its stretched copy is kept
            draw(*banded, b);
        for (int y = band.first; y < band.first + band.rows; ++y)
            for (int x = 0; x < 128; ++x) {
                const std::size_t at = static_cast<std::size_t>(y * 128 + x) * 4;
                for (int k = 0; k < 4; ++k)
                    picture.rgba[at + k] = y % 3 == 0 ? 255 : ring.rgba[at + k];
            }
        banded->UpdateRows(b, view, band.first, band.rows);
        const TextureId w = whole->CreateTexture(view);
        EXPECT_EQ(draw(*banded, b), draw(*whole, w)) << "rows " << band.first << "+" << band.rows;
    }
}

}  // namespace
}  // namespace keyrain::platform
