// Turns world-space quads into batched triangles for the device: consecutive
// quads with the same texture and blending go out as one draw. Buffers are
// sized once, so painting a frame allocates nothing.
#pragma once

#include <vector>

#include "platform/render/camera.h"
#include "platform/render/render_backend.h"
#include "platform/render/texture.h"

namespace keyrain::platform {

// Texture coordinates of a quad: (u0, v0) at its top-left, (u1, v1) at its
// bottom-right, in 0..1 with v growing downward as in the picture.
struct UvRect {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    bool operator==(const UvRect&) const = default;
};

// The UVs of a pixel rectangle (top-left origin) of a texture.
UvRect UvOf(const Texture& texture, const Rect& pixels);

// Clips a quad to `clip`, moving its UVs along; false when nothing is left.
bool ClipQuad(Rect& world, UvRect& uv, const Rect& clip);

class Painter {
public:
    static constexpr int kMaxQuadsPerBatch = 4096;

    Painter();

    void Begin(RenderBackend& device, const Camera& camera);
    // Sends what is batched; call at the end of a frame.
    void Flush();

    RenderBackend* device() const { return device_; }
    const Camera& camera() const { return camera_; }

    // An axis-aligned quad in world units. Its edges snap to whole pixels, so
    // adjoining quads (the nine parts of a sliced picture) meet without seams.
    // A null texture fills with the colour.
    void Quad(Texture* texture, const Rect& world, const UvRect& uv, Rgba8 color,
              BlendMode blend = BlendMode::Alpha);
    // A free quad; corners in world units: bottom-left, bottom-right, top-right, top-left.
    void Quad(Texture* texture, const Vec2 (&corners)[4], const UvRect& uv, Rgba8 color,
              BlendMode blend = BlendMode::Alpha);

private:
    // Readies the batch for this texture and blending; false if the texture cannot be drawn.
    bool Use(Texture* texture, BlendMode blend);
    void Emit(const Vec2 (&screen)[4], const UvRect& uv, Rgba8 color);

    RenderBackend* device_ = nullptr;
    Camera camera_;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
    TextureId texture_ = 0;
    BlendMode blend_ = BlendMode::Alpha;
};

}  // namespace keyrain::platform
