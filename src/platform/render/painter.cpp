/*
 * Maps world quads to screen vertices and gathers them into a batch that shares one texture and
 * blend mode. Begin sets the device and camera; a visible Quad then goes through Use, which may
 * flush the batch, and Emit, which appends to it. A last Flush sends the rest, so quads reach the
 * device in the order they were painted.
 */
#include "platform/render/painter.h"

#include <cmath>

namespace keyrain::platform {

UvRect UvOf(const Texture& texture, const Rect& pixels) {
    // A texture without a size divides by 1 instead of zero. In one 256 wide, pixels 64 to 96
    // become u 0.25 to 0.375.
    const float w = texture.width() > 0 ? static_cast<float>(texture.width()) : 1.f;
    const float h = texture.height() > 0 ? static_cast<float>(texture.height()) : 1.f;
    return {pixels.x / w, pixels.y / h, pixels.xMax() / w, pixels.yMax() / h};
}

bool ClipQuad(Rect& world, UvRect& uv, const Rect& clip) {
    const float x0 = std::max(world.x, clip.x), x1 = std::min(world.xMax(), clip.xMax());
    const float y0 = std::max(world.y, clip.y), y1 = std::min(world.yMax(), clip.yMax());
    if (x1 <= x0 || y1 <= y0) return false;
    if (world.w <= 0 || world.h <= 0) return false;
    // u runs with x; v runs against y (v0 is the top edge).
    const float du = (uv.u1 - uv.u0) / world.w, dv = (uv.v1 - uv.v0) / world.h;
    // A quad spanning y 0 to 100 with v 0 to 1, cut off above y 80, gets v0 = (100 - 80) * 0.01 =
    // 0.2.
    const UvRect clipped{uv.u0 + (x0 - world.x) * du, uv.v0 + (world.yMax() - y1) * dv,
                         uv.u0 + (x1 - world.x) * du, uv.v0 + (world.yMax() - y0) * dv};
    uv = clipped;
    world = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

Painter::Painter() {
    vertices_.reserve(static_cast<std::size_t>(kMaxQuadsPerBatch) * 4);
    indices_.reserve(static_cast<std::size_t>(kMaxQuadsPerBatch) * 6);
}

void Painter::Begin(RenderBackend& device, const Camera& camera) {
    device_ = &device;
    camera_ = camera;
    vertices_.clear();
    indices_.clear();
}

void Painter::Flush() {
    if (device_ && !indices_.empty()) device_->DrawTriangles(texture_, blend_, vertices_, indices_);
    vertices_.clear();
    indices_.clear();
}

bool Painter::Use(Texture* texture, BlendMode blend) {
    if (!device_) return false;
    TextureId id = 0;
    if (texture) {
        id = texture->Bind(*device_);
        if (id == 0) return false;  // a picture the device refused draws as nothing
    }
    if (id != texture_ || blend != blend_ ||
        vertices_.size() + 4 > static_cast<std::size_t>(kMaxQuadsPerBatch) * 4) {
        // Flush must run before texture_ and blend_ change, because the waiting quads belong to
        // the old pair. A full batch holds 16384 vertices, so the next quad sends it first and the
        // buffers stay within their reserve.
        Flush();
        texture_ = id;
        blend_ = blend;
    }
    return true;
}

void Painter::Emit(const Vec2 (&screen)[4], const UvRect& uv, Rgba8 color) {
    // Indices count from the start of the batch: the third quad has base 8 and adds 8, 9, 10, 8,
    // 10, 11.
    const int base = static_cast<int>(vertices_.size());
    vertices_.push_back({screen[0].x, screen[0].y, color, uv.u0, uv.v1});
    vertices_.push_back({screen[1].x, screen[1].y, color, uv.u1, uv.v1});
    vertices_.push_back({screen[2].x, screen[2].y, color, uv.u1, uv.v0});
    vertices_.push_back({screen[3].x, screen[3].y, color, uv.u0, uv.v0});
    for (int i : {0, 1, 2, 0, 2, 3})
        indices_.push_back(base + i);
}

void Painter::Quad(Texture* texture, const Rect& world, const UvRect& uv, Rgba8 color,
                   BlendMode blend) {
    if (color.a == 0) return;  // invisible in both blend modes
    const Vec2 a = camera_.WorldToScreen({world.x, world.y});
    const Vec2 b = camera_.WorldToScreen({world.xMax(), world.yMax()});
    // Screen y grows downward, so the bottom edge has the larger value. Edges at 10.2 and 10.4
    // both round to 10 and the quad is dropped, while 10.4 and 10.6 become 10 and 11.
    const float x0 = std::round(a.x), x1 = std::round(b.x);
    const float yBottom = std::round(a.y), yTop = std::round(b.y);
    if (x1 <= x0 || yBottom <= yTop) return;  // thinner than a pixel, or inverted
    if (!Use(texture, blend)) return;
    Emit({{x0, yBottom}, {x1, yBottom}, {x1, yTop}, {x0, yTop}}, uv, color);
}

void Painter::Quad(Texture* texture, const Vec2 (&corners)[4], const UvRect& uv, Rgba8 color,
                   BlendMode blend) {
    if (color.a == 0) return;  // invisible in both blend modes
    if (!Use(texture, blend)) return;
    Emit({camera_.WorldToScreen(corners[0]), camera_.WorldToScreen(corners[1]),
          camera_.WorldToScreen(corners[2]), camera_.WorldToScreen(corners[3])},
         uv, color);
}

}  // namespace keyrain::platform
