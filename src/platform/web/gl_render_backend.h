// The browser's drawing device: WebGL 2 through its OpenGL ES interface. Textured and tinted
// triangles in one shader, alpha or additive blending, the clip as a scissor, and captures
// drawn into a framebuffer of their own and read back.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/render/render_backend.h"

namespace keyrain::platform {

class GlRenderBackend final : public RenderBackend {
public:
    // Needs the page's WebGL 2 context current; null, with `error`, when it cannot draw.
    static std::unique_ptr<GlRenderBackend> Create(std::string& error);
    ~GlRenderBackend() override;
    GlRenderBackend(const GlRenderBackend&) = delete;
    GlRenderBackend& operator=(const GlRenderBackend&) = delete;

    // The canvas's drawing buffer size, set by the window when the page resizes it.
    void SetOutputSize(int width, int height) {
        width_ = width;
        height_ = height;
    }

    TextureId CreateTexture(const PixelsView& pixels) override;
    void UpdateTexture(TextureId id, const PixelsView& pixels) override;
    void DestroyTexture(TextureId id) override;
    Vec2 outputSize() const override;
    void Clear(Color color) override;
    void SetClip(const Rect* pixels) override;
    void DrawTriangles(TextureId texture, BlendMode blend, std::span<const Vertex> vertices,
                       std::span<const int> indices) override;
    void Present() override {}  // the browser shows the canvas when the frame's callback ends
    bool BeginCapture(int width, int height) override;
    bool EndCapture(PixelImage& out) override;
    bool ReadPixels(PixelImage& out) override;

private:
    GlRenderBackend() = default;
    bool Build(std::string& error);
    // The size drawn into now: the capture's, else the canvas's.
    int targetWidth() const { return capturing_ ? captureWidth_ : width_; }
    int targetHeight() const { return capturing_ ? captureHeight_ : height_; }
    void Target();
    bool ReadTarget(PixelImage& out) const;

    std::uint32_t program_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0;
    std::uint32_t white_ = 0;  // the texture of untextured triangles
    int viewSize_ = -1, sampler_ = -1;
    std::unordered_map<TextureId, std::uint32_t> textures_;  // ours to the device's
    TextureId nextTexture_ = 1;
    int width_ = 0, height_ = 0;
    bool capturing_ = false;
    std::uint32_t captureFramebuffer_ = 0, captureTexture_ = 0;
    int captureWidth_ = 0, captureHeight_ = 0;
};

}  // namespace keyrain::platform
