// RenderBackend on SDL_Renderer: a window's renderer, or a software renderer
// drawing into a surface in memory (tests, headless runs and shots).
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/render_backend.h"
#include "platform/sdl/soft_blit.h"

struct SDL_FRect;
struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace keyrain::platform {

class SdlScaledCache;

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
    void UpdateRows(TextureId id, const PixelsView& pixels, int firstRow, int rows) override;
    void DestroyTexture(TextureId id) override;
    Vec2 outputSize() const override;
    void Clear(Color color) override;
    void SetClip(const Rect* pixels) override;
    void DrawTriangles(TextureId texture, BlendMode blend, std::span<const Vertex> vertices,
                       std::span<const int> indices) override;
    void Present() override;
    bool BeginCapture(int width, int height) override;
    bool EndCapture(PixelImage& out) override;

    // The offscreen surface (null for a window); what was drawn, once flushed
    // by Present or a read.
    SDL_Surface* surface() const { return surface_; }
    // Reads back what has been drawn into the current output.
    bool ReadPixels(PixelImage& out) override;
    SDL_Renderer* native() const { return renderer_; }

private:
    // Which 16 x 16 cells of a texture are fully opaque, and which fully
    // clear: the software path copies opaque parts without blending, several
    // times faster, and skips clear ones of a blown-up copy.
    struct Opacity {
        static constexpr int kCell = 16;
        int columns = 0, rows = 0;
        std::vector<std::uint8_t> opaque;
        std::vector<std::uint8_t> clear;
        // Of rows [firstRow, endRow) (whole cells around them), or all of a new size.
        void Measure(const PixelsView& pixels, int firstRow, int endRow);
        bool Covers(const SDL_Rect& r) const;
        bool Clear(int column, int row) const {
            return clear[static_cast<std::size_t>(row) * columns + column];
        }
    };
    struct Slot {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        Opacity opacity;
        // Software only: the texture's own pixels (a streaming texture of the
        // software renderer keeps them where its lock points).
        const std::uint32_t* pixels = nullptr;
        int pitch = 0;             // in pixels
        mutable FlatRegions flat;  // what has been stretched of it, and which was one colour
    };

    SdlRenderBackend(SDL_Renderer* renderer, SDL_Surface* surface);
    Slot* Find(TextureId id);
    bool Upload(Slot& slot, const PixelsView& pixels, int firstRow, int endRow);
    void CopyQuad(TextureId id, const Slot* slot, BlendMode blend, const Vertex* quad);
    void CopyVisibleCells(const Slot& slot, const SDL_Rect& src, const SDL_FRect& dst);
    // Draws a copy with our own blitter straight into the output; false when
    // the output is out of its reach (a capture, an odd pixel layout).
    bool BlitQuad(TextureId id, const Slot& slot, BlendMode blend, bool opaque, Rgba8 tint,
                  const SDL_Rect& from, const SDL_FRect& to);
    bool Target(BlitPixels& out);
    // Carries out a clear still waiting.
    void Settle();

    SDL_Renderer* renderer_;
    SDL_Surface* surface_;     // owned; offscreen only
    std::vector<Slot> slots_;  // id - 1 -> texture; null texture where freed
    std::vector<TextureId> freeIds_;
    static constexpr int kConvertBytes = 256 * 1024;
    std::vector<std::uint8_t> convert_;  // pixels on their way to the device's layout
    bool software_ = false;
    std::unique_ptr<SdlScaledCache> scaled_;  // software only
    SoftBlitter blitter_;
    BlitRect clip_;  // the clip set, in output pixels
    bool clipped_ = false;
    Rgba8 clearColour_;
    bool pendingClear_ = false;
    SDL_Texture* capture_ = nullptr;
    int captureWidth_ = 0, captureHeight_ = 0;
    // The output's size, asked of SDL again only after an event that can
    // change it (an event watch marks it stale): every frame and every
    // stretched copy wants it.
    mutable std::atomic<bool> outputStale_{true};
    mutable Vec2 output_;
};

}  // namespace keyrain::platform
