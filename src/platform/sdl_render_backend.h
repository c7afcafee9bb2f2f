// RenderBackend on SDL_Renderer: a window's renderer, or a software renderer
// drawing into a surface in memory (tests, headless runs and shots).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/render_backend.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace keyrain::platform {

class SdlRenderBackend final : public RenderBackend {
  public:
    // The window's renderer, accelerated when available (software otherwise).
    // Null with `error` set when SDL refuses.
    static std::unique_ptr<SdlRenderBackend> ForWindow(SDL_Window* window, bool vsync,
                                                       std::string& error);
    // A software renderer drawing into a width x height surface; needs no
    // display (works under SDL_VIDEODRIVER=dummy, or with video not initialised).
    static std::unique_ptr<SdlRenderBackend> Offscreen(int width, int height, std::string& error);

    ~SdlRenderBackend() override;
    SdlRenderBackend(const SdlRenderBackend&) = delete;
    SdlRenderBackend& operator=(const SdlRenderBackend&) = delete;

    TextureId CreateTexture(const PixelsView& pixels) override;
    void UpdateTexture(TextureId id, const PixelsView& pixels) override;
    void DestroyTexture(TextureId id) override;
    Vec2 outputSize() const override;
    void Clear(Color color) override;
    void DrawTriangles(TextureId texture, BlendMode blend, std::span<const Vertex> vertices,
                       std::span<const int> indices) override;
    void Present() override;
    bool BeginCapture(int width, int height) override;
    bool EndCapture(PixelImage& out) override;

    // The offscreen surface (null for a window); what was drawn, once flushed
    // by Present or a read.
    SDL_Surface* surface() const { return surface_; }
    // Reads back what has been drawn into the current output.
    bool ReadPixels(PixelImage& out);
    SDL_Renderer* native() const { return renderer_; }

  private:
    SdlRenderBackend(SDL_Renderer* renderer, SDL_Surface* surface);
    SDL_Texture* Find(TextureId id) const;

    SDL_Renderer* renderer_;
    SDL_Surface* surface_;                // owned; offscreen only
    std::vector<SDL_Texture*> textures_;  // id - 1 -> texture; null where freed
    std::vector<TextureId> freeIds_;
    SDL_Texture* capture_ = nullptr;
    int captureWidth_ = 0, captureHeight_ = 0;
};

}  // namespace keyrain::platform
