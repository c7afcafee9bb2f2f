// Pictures in memory: RGBA8 pixels (bytes in R, G, B, A order), rows top down.
// What textures keep, decoders produce, glyphs are rasterised into and
// captures return; no backend type appears in it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/math.h"

namespace keyrain::platform {

struct Rgba8 {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;

    static constexpr Rgba8 From(Color c) {
        auto q = [](float v) { return static_cast<std::uint8_t>(Clamp01(v) * 255.f + 0.5f); };
        return {q(c.r), q(c.g), q(c.b), q(c.a)};
    }
    constexpr bool operator==(const Rgba8&) const = default;
};

// A read-only view of RGBA8 pixels.
struct PixelsView {
    int width = 0, height = 0;
    int pitch = 0;  // bytes per row
    const std::uint8_t* data = nullptr;
};

// An owned RGBA8 picture; rows are packed (pitch = width * 4).
struct PixelImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4

    // A width x height picture of one colour; transparent white by default,
    // so edges filtered against it never darken.
    static PixelImage Filled(int width, int height, Rgba8 color = {255, 255, 255, 0}) {
        PixelImage image;
        image.width = std::max(0, width);
        image.height = std::max(0, height);
        image.rgba.resize(static_cast<std::size_t>(image.width) * image.height * 4);
        image.Fill(0, 0, image.width, image.height, color);
        return image;
    }

    // False for an empty picture or one whose buffer does not match its size.
    bool valid() const {
        return width > 0 && height > 0 &&
               rgba.size() == static_cast<std::size_t>(width) * height * 4;
    }
    int pitch() const { return width * 4; }
    PixelsView view() const { return {width, height, pitch(), rgba.data()}; }

    Rgba8 At(int x, int y) const {
        const std::uint8_t* p = &rgba[Offset(x, y)];
        return {p[0], p[1], p[2], p[3]};
    }
    void Set(int x, int y, Rgba8 c) {
        std::uint8_t* p = &rgba[Offset(x, y)];
        p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    }
    // Fills a rectangle (top-left x, y), clipped to the picture.
    void Fill(int x, int y, int w, int h, Rgba8 c) {
        const int x0 = std::max(0, x), y0 = std::max(0, y);
        const int x1 = std::min(width, x + w), y1 = std::min(height, y + h);
        for (int row = y0; row < y1; ++row)
            for (int col = x0; col < x1; ++col)
                Set(col, row, c);
    }

private:
    std::size_t Offset(int x, int y) const { return (static_cast<std::size_t>(y) * width + x) * 4; }
};

}  // namespace keyrain::platform
