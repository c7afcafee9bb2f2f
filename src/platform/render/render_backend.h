// What the renderer needs from a graphics device: textures, textured and
// tinted triangles with alpha or additive blending, and an offscreen capture.
// Each backend folder implements it (the desktop one on its 2D renderer).
#pragma once

#include <cstdint>
#include <span>

#include "platform/core/math.h"
#include "platform/render/pixel_image.h"

namespace keyrain::platform {

// 0 means "no texture": the triangles are filled with their vertex colour.
using TextureId = std::uint32_t;

enum class BlendMode : std::uint8_t { Alpha, Additive };

// Screen pixels (origin top-left, y down) and texture coordinates in 0..1
// (origin top-left). The layout is the common one of 2D renderers (position,
// colour, texture coordinates), so a backend can pass batches through untouched.
struct Vertex {
    float x = 0, y = 0;
    Rgba8 color;
    float u = 0, v = 0;
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;

    // 0 when the device refuses (the picture is then drawn as nothing).
    virtual TextureId CreateTexture(const PixelsView& pixels) = 0;
    // Replaces the whole content; the size must match the texture's.
    virtual void UpdateTexture(TextureId id, const PixelsView& pixels) = 0;
    // Only rows [firstRow, firstRow + rows) of `pixels` (the whole picture) changed: a device
    // that can take a band of rows takes just those.
    virtual void UpdateRows(TextureId id, const PixelsView& pixels, int firstRow, int rows) {
        (void)firstRow;
        (void)rows;
        UpdateTexture(id, pixels);
    }
    virtual void DestroyTexture(TextureId id) = 0;

    // Size in pixels of what is being drawn into (the window, or the capture).
    virtual Vec2 outputSize() const = 0;
    virtual void Clear(Color color) = 0;
    // Later draws land only inside `pixels` (whole pixels of the output);
    // null draws everywhere again. Clear ignores it.
    virtual void SetClip(const Rect* pixels) = 0;
    virtual void DrawTriangles(TextureId texture, BlendMode blend, std::span<const Vertex> vertices,
                               std::span<const int> indices) = 0;
    // Shows the frame (no-op for an offscreen device).
    virtual void Present() = 0;

    // Draws go into an offscreen picture of this size until EndCapture, which
    // returns it. Captures do not nest. False (and EndCapture fails) if the
    // device cannot draw offscreen.
    virtual bool BeginCapture(int width, int height) = 0;
    virtual bool EndCapture(PixelImage& out) = 0;
    // Reads back what has been drawn into the output so far (an offscreen
    // device's picture); false where the device cannot read back.
    virtual bool ReadPixels(PixelImage& out) = 0;
};

}  // namespace keyrain::platform
