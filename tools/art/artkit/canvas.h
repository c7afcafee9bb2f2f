#pragma once

#include <algorithm>
#include <span>
#include <vector>

#include "artkit/color.h"
#include "artkit/geometry.h"
#include "artkit/paint.h"
#include "artkit/shape.h"

namespace keyrain::art {

enum class Blend {
    Over,   // normal painting
    Add,    // light: glows and sparkles
    Atop,   // paints only where the canvas already has colour (gloss on a glyph)
    Erase,  // cuts the source's coverage out of the canvas
};

struct Ink {
    float opacity = 1;
    // Width of the anti-aliased edge in canvas units; larger values give a soft edge.
    float feather = 1;
    Blend blend = Blend::Over;
};

// Coverage of a pixel whose centre lies `distance` from an edge (negative inside).
inline float Coverage(float distance, float feather) {
    return std::clamp(0.5f - distance / std::max(feather, 1e-3f), 0.f, 1.f);
}

// Single-channel coverage image: rasterised shapes, text, shadow sources.
class Mask {
public:
    Mask() = default;
    Mask(int width, int height);
    static Mask Of(const Shape& shape, int width, int height, float feather = 1);

    int Width() const { return width_; }
    int Height() const { return height_; }
    float At(int x, int y) const { return values_[Index(x, y)]; }
    float& At(int x, int y) { return values_[Index(x, y)]; }
    std::span<const float> Values() const { return values_; }

    void Blur(float sigma);
    // Smallest rectangle holding every value above threshold; empty when none does.
    IRect InkBounds(float threshold = 0) const;

private:
    std::size_t Index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
               static_cast<std::size_t>(x);
    }

    int width_ = 0;
    int height_ = 0;
    std::vector<float> values_;
};

// Premultiplied float RGBA canvas; starts transparent.
class Canvas {
public:
    Canvas() = default;
    Canvas(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    Rect Frame() const { return {0, 0, static_cast<float>(width_), static_cast<float>(height_)}; }
    Premul At(int x, int y) const { return pixels_[Index(x, y)]; }
    Premul& At(int x, int y) { return pixels_[Index(x, y)]; }

    void Fill(const Shape& shape, const Paint& paint, const Ink& ink = {});
    void FillAll(const Paint& paint, const Ink& ink = {});
    // Paints `paint` through mask placed with its top-left at (x, y).
    void FillMask(const Mask& mask, int x, int y, const Paint& paint, const Ink& ink = {});
    // Composites src with its top-left at (x, y); feather is ignored.
    void Draw(const Canvas& src, int x, int y, const Ink& ink = {});
    // Composites src scaled into dst (area-averaged when shrinking, bilinear otherwise).
    void DrawScaled(const Canvas& src, const Rect& dst, const Ink& ink = {});

    void Blur(float sigma);
    Mask Alpha() const;
    Canvas Cropped(const IRect& r) const;

private:
    std::size_t Index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
               static_cast<std::size_t>(x);
    }
    void Put(int x, int y, Premul src, Blend blend);

    int width_ = 0;
    int height_ = 0;
    std::vector<Premul> pixels_;
};

// Result of compositing src over dst with the given mode (both premultiplied).
Premul Composite(Premul dst, Premul src, Blend blend);

}  // namespace keyrain::art
