// What the renderer needs from a graphics device: textures, textured and
// tinted triangles with alpha or additive blending, and an offscreen capture.
// The desktop build implements it on SDL_Renderer (sdl_render_backend.h); a
// phone build supplies its own implementation.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/math.h"

namespace keyrain::platform {

// 0 means "no texture": the triangles are filled with their vertex colour.
using TextureId = std::uint32_t;

enum class BlendMode : std::uint8_t { Alpha, Additive };

struct Rgba8 {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;

    static constexpr Rgba8 From(Color c) {
        auto q = [](float v) { return static_cast<std::uint8_t>(Clamp01(v) * 255.f + 0.5f); };
        return {q(c.r), q(c.g), q(c.b), q(c.a)};
    }
    constexpr bool operator==(const Rgba8&) const = default;
};

// Screen pixels (origin top-left, y down) and texture coordinates in 0..1
// (origin top-left). The layout matches SDL_Vertex so the SDL backend passes
// batches through untouched.
struct Vertex {
    float x = 0, y = 0;
    Rgba8 color;
    float u = 0, v = 0;
};

// A read-only view of RGBA8 pixels (bytes in R, G, B, A order), rows top down.
struct PixelsView {
    int width = 0, height = 0;
    int pitch = 0;  // bytes per row
    const std::uint8_t* data = nullptr;
};

// An owned RGBA8 picture, e.g. a captured frame.
struct PixelImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4, rows top down

    Rgba8 At(int x, int y) const {
        const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;

    // 0 when the device refuses (the picture is then drawn as nothing).
    virtual TextureId CreateTexture(const PixelsView& pixels) = 0;
    // Replaces the whole content; the size must match the texture's.
    virtual void UpdateTexture(TextureId id, const PixelsView& pixels) = 0;
    virtual void DestroyTexture(TextureId id) = 0;

    // Size in pixels of what is being drawn into (the window, or the capture).
    virtual Vec2 outputSize() const = 0;
    virtual void Clear(Color color) = 0;
    virtual void DrawTriangles(TextureId texture, BlendMode blend, std::span<const Vertex> vertices,
                               std::span<const int> indices) = 0;
    // Shows the frame (no-op for an offscreen device).
    virtual void Present() = 0;

    // Draws go into an offscreen picture of this size until EndCapture, which
    // returns it. Captures do not nest. False (and EndCapture fails) if the
    // device cannot draw offscreen.
    virtual bool BeginCapture(int width, int height) = 0;
    virtual bool EndCapture(PixelImage& out) = 0;
};

}  // namespace keyrain::platform
