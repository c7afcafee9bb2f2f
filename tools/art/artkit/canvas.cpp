/*
 * Rasterises shapes, masks and other canvases into premultiplied float pixels. The painting
 * methods clip to the canvas, work out a source pixel scaled by coverage and opacity, and hand it
 * to Put, which blends it through Composite. Composite clamps its result, so colour stays within
 * alpha and alpha within 0..1 after each blend. Shapes and paints are sampled at pixel centres, in
 * canvas coordinates.
 */
#include "artkit/canvas.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "artkit/blur.h"

namespace keyrain::art {
namespace {

// Runs before the buffers are sized: a negative side cast to size_t would become a huge
// allocation. Zero is accepted and gives an empty image.
void CheckSize(int width, int height) {
    // Generous limit: no picture of ours comes near it, a bad argument does.
    constexpr int kMaxSide = 16384;
    if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide) {
        throw std::invalid_argument("canvas size out of range");
    }
}

// Pixel rows and columns a rectangle touches, clipped to the image.
struct Span2 {
    int x0, y0, x1, y1;
};

// The ends are exclusive: x from 2.3 to 5.1 gives x0 = 2 and x1 = 6, so columns 2 to 5. A
// rectangle wholly off the image collapses to an empty range, and the callers' loops do nothing.
Span2 Touched(const Rect& r, int width, int height) {
    return {std::clamp(static_cast<int>(std::floor(r.x)), 0, width),
            std::clamp(static_cast<int>(std::floor(r.y)), 0, height),
            std::clamp(static_cast<int>(std::ceil(r.Right())), 0, width),
            std::clamp(static_cast<int>(std::ceil(r.Bottom())), 0, height)};
}

Vec2 PixelCentre(int x, int y) {
    return {static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
}

// Alpha is clamped first because it is the upper limit for the colours; a premultiplied colour
// above its alpha would unpremultiply to more than 1.
Premul Clamped(Premul p) {
    const float a = std::clamp(p.a, 0.f, 1.f);
    return {std::clamp(p.r, 0.f, a), std::clamp(p.g, 0.f, a), std::clamp(p.b, 0.f, a), a};
}

}  // namespace

Premul Composite(Premul dst, Premul src, Blend blend) {
    switch (blend) {
        case Blend::Over:
            // Two half-opaque layers give alpha 0.5 + 0.5 * (1 - 0.5) = 0.75.
            return Clamped(src + dst * (1 - src.a));
        case Blend::Add:
            return Clamped(src + dst);
        // Alpha works out to dst.a: the source never spreads past what is there.
        case Blend::Atop:
            return Clamped(src * dst.a + dst * (1 - src.a));
        case Blend::Erase:
            // Only the source's alpha matters here; its colour is ignored.
            return Clamped(dst * (1 - src.a));
    }
    return dst;
}

Mask::Mask(int width, int height) : width_(width), height_(height) {
    CheckSize(width, height);
    values_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0.f);
}

Mask Mask::Of(const Shape& shape, int width, int height, float feather) {
    Mask m(width, height);
    // Coverage reaches zero half a feather outside the edge, so bounds widened by a whole feather
    // leave room for the soft rim. Pixels beyond them keep the zero set by the constructor.
    const Span2 s = Touched(shape.Bounds().Inset(-feather), width, height);
    for (int y = s.y0; y < s.y1; ++y) {
        for (int x = s.x0; x < s.x1; ++x) {
            m.At(x, y) = Coverage(shape.Distance(PixelCentre(x, y)), feather);
        }
    }
    return m;
}

void Mask::Blur(float sigma) {
    GaussianBlur(values_, width_, height_, 1, sigma);
}

IRect Mask::InkBounds(float threshold) const {
    // Starts inverted, so the first hit sets all four sides; x1 still at -1 afterwards means
    // nothing was above the threshold.
    int x0 = width_, y0 = height_, x1 = -1, y1 = -1;
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            if (At(x, y) > threshold) {
                x0 = std::min(x0, x), y0 = std::min(y0, y);
                x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
        }
    }
    if (x1 < 0) return {};
    // Both corners are inclusive, hence the + 1: ink in columns 3 to 5 has width 3.
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

Canvas::Canvas(int width, int height) : width_(width), height_(height) {
    CheckSize(width, height);
    pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), Premul{});
}

// Does no bounds check; callers must clip x and y to the canvas first.
void Canvas::Put(int x, int y, Premul src, Blend blend) {
    Premul& dst = pixels_[Index(x, y)];
    dst = Composite(dst, src, blend);
}

void Canvas::Fill(const Shape& shape, const Paint& paint, const Ink& ink) {
    const Span2 s = Touched(shape.Bounds().Inset(-ink.feather), width_, height_);
    for (int y = s.y0; y < s.y1; ++y) {
        for (int x = s.x0; x < s.x1; ++x) {
            const Vec2 p = PixelCentre(x, y);
            const float cover = Coverage(shape.Distance(p), ink.feather) * ink.opacity;
            // Scaling a premultiplied sample by the coverage fades colour and alpha together. Zero
            // coverage is skipped, as it would leave the pixel as it was in every blend mode.
            if (cover > 0) Put(x, y, Sample(paint, p) * cover, ink.blend);
        }
    }
}

// There is no edge to soften, so the ink's feather has no effect.
void Canvas::FillAll(const Paint& paint, const Ink& ink) {
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            Put(x, y, Sample(paint, PixelCentre(x, y)) * ink.opacity, ink.blend);
        }
    }
}

void Canvas::FillMask(const Mask& mask, int x, int y, const Paint& paint, const Ink& ink) {
    // Clips in canvas coordinates; subtracting x and y later gives the mask pixel. A mask 10 wide
    // at x = -3 paints canvas columns 0 to 6 from its own columns 3 to 9.
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(width_, x + mask.Width()), y1 = std::min(height_, y + mask.Height());
    for (int py = y0; py < y1; ++py) {
        for (int px = x0; px < x1; ++px) {
            const float cover = mask.At(px - x, py - y) * ink.opacity;
            // The paint is sampled at the canvas position, not the mask's, so moving the mask
            // shifts it across a gradient instead of carrying the gradient along.
            if (cover > 0) Put(px, py, Sample(paint, PixelCentre(px, py)) * cover, ink.blend);
        }
    }
}

void Canvas::Draw(const Canvas& src, int x, int y, const Ink& ink) {
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(width_, x + src.width_), y1 = std::min(height_, y + src.height_);
    for (int py = y0; py < y1; ++py) {
        for (int px = x0; px < x1; ++px) {
            const Premul s = src.At(px - x, py - y) * ink.opacity;
            // With Add, a source pixel of zero alpha can still carry colour that brightens what is
            // already there, so it must not be skipped.
            if (s.a > 0 || ink.blend == Blend::Add) Put(px, py, s, ink.blend);
        }
    }
}

void Canvas::DrawScaled(const Canvas& src, const Rect& dst, const Ink& ink) {
    if (src.width_ == 0 || src.height_ == 0 || dst.Empty()) return;
    // Source pixels per canvas unit: above 1 when shrinking, below 1 when enlarging.
    const float sx = static_cast<float>(src.width_) / dst.w;
    const float sy = static_cast<float>(src.height_) / dst.h;
    // Sub-samples per output pixel: enough to average every source pixel when shrinking.
    const int nx = std::max(1, static_cast<int>(std::ceil(sx)));
    // Shrinking 100 pixels to 40 gives a ratio of 2.5 and so 3 samples per axis, less than one
    // source pixel apart. Enlarging needs just one.
    const int ny = std::max(1, static_cast<int>(std::ceil(sy)));
    auto bilinear = [&](float u, float v) {
        // Source values sit at pixel centres, hence the half-pixel shift: u = 2.0 becomes 1.5, an
        // even mix of columns 1 and 2. Clamping repeats the border pixels instead of reading
        // outside the source.
        const float fx = std::clamp(u - 0.5f, 0.f, static_cast<float>(src.width_ - 1));
        const float fy = std::clamp(v - 0.5f, 0.f, static_cast<float>(src.height_ - 1));
        const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
        const int jx = std::min(ix + 1, src.width_ - 1), jy = std::min(iy + 1, src.height_ - 1);
        const float tx = fx - static_cast<float>(ix), ty = fy - static_cast<float>(iy);
        const Premul top = src.At(ix, iy) * (1 - tx) + src.At(jx, iy) * tx;
        const Premul bottom = src.At(ix, jy) * (1 - tx) + src.At(jx, jy) * tx;
        return top * (1 - ty) + bottom * ty;
    };
    const Span2 s = Touched(dst, width_, height_);
    const float weight = 1.f / static_cast<float>(nx * ny);
    for (int y = s.y0; y < s.y1; ++y) {
        for (int x = s.x0; x < s.x1; ++x) {
            Premul sum;
            for (int j = 0; j < ny; ++j) {
                for (int i = 0; i < nx; ++i) {
                    const float u =
                        (static_cast<float>(x) + (static_cast<float>(i) + 0.5f) / nx - dst.x) * sx;
                    const float v =
                        (static_cast<float>(y) + (static_cast<float>(j) + 0.5f) / ny - dst.y) * sy;
                    sum = sum + bilinear(u, v);
                }
            }
            // Averaging premultiplied values keeps the hidden colour of transparent pixels from
            // tinting the edges.
            Put(x, y, sum * (weight * ink.opacity), ink.blend);
        }
    }
}

void Canvas::Blur(float sigma) {
    // The blur sees the pixels as a flat run of floats, four per pixel, so Premul must have no
    // padding or extra fields.
    static_assert(sizeof(Premul) == 4 * sizeof(float));
    GaussianBlur({reinterpret_cast<float*>(pixels_.data()), pixels_.size() * 4}, width_, height_, 4,
                 sigma);
}

Mask Canvas::Alpha() const {
    Mask m(width_, height_);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x)
            m.At(x, y) = At(x, y).a;
    }
    return m;
}

Canvas Canvas::Cropped(const IRect& r) const {
    // Negative sizes become an empty canvas.
    Canvas out(std::max(r.w, 0), std::max(r.h, 0));
    for (int y = 0; y < out.height_; ++y) {
        for (int x = 0; x < out.width_; ++x) {
            const int sx = r.x + x, sy = r.y + y;
            // The rectangle may reach past the canvas; pixels without a source stay transparent.
            // With r.x = -2 the first two columns are blank.
            if (sx >= 0 && sy >= 0 && sx < width_ && sy < height_) out.At(x, y) = At(sx, sy);
        }
    }
    return out;
}

}  // namespace keyrain::art
