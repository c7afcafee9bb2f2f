/*
 * Draws textured triangle batches through an SDL renderer, either onto a window or into a memory
 * surface. Textures live in a slot table and callers hold only ids, which Find turns back into SDL
 * textures. A frame runs through Clear, DrawTriangles calls and Present. Between BeginCapture and
 * EndCapture the same drawing calls land in a separate target texture, and outputSize reports that
 * texture's size, which ReadPixels relies on.
 */
#include "platform/sdl_render_backend.h"

#include <SDL.h>

#include <cstddef>

namespace keyrain::platform {

// Batches go to SDL_RenderGeometry as they are.
static_assert(sizeof(Vertex) == sizeof(SDL_Vertex));
// DrawTriangles reinterprets the vertex array instead of converting it, so the field offsets must
// agree as well as the size.
static_assert(offsetof(Vertex, x) == offsetof(SDL_Vertex, position));
static_assert(offsetof(Vertex, color) == offsetof(SDL_Vertex, color));
static_assert(offsetof(Vertex, u) == offsetof(SDL_Vertex, tex_coord));

namespace {
SDL_BlendMode ToSdl(BlendMode b) {
    return b == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}
}  // namespace

// Tries an accelerated renderer first, then a software one with the same flags. Target texture
// support is asked for because BeginCapture renders into a texture. The window stays the caller's,
// and error is written only when both attempts fail.
std::unique_ptr<SdlRenderBackend> SdlRenderBackend::ForWindow(SDL_Window* window, bool vsync,
                                                              std::string& error) {
    Uint32 flags = SDL_RENDERER_TARGETTEXTURE;
    if (vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | flags);
    if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | flags);
    if (!r) {
        error = std::string("cannot create a renderer: ") + SDL_GetError();
        return nullptr;
    }
    return std::unique_ptr<SdlRenderBackend>(new SdlRenderBackend(r, nullptr));
}

std::unique_ptr<SdlRenderBackend> SdlRenderBackend::Offscreen(int width, int height,
                                                              std::string& error) {
    if (width <= 0 || height <= 0) {
        error = "offscreen size must be positive";
        return nullptr;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        error = std::string("cannot create an offscreen surface: ") + SDL_GetError();
        return nullptr;
    }
    // This renderer draws straight into the surface, so the surface has to outlive it. The backend
    // takes ownership of both; until then a failure here must free the surface by hand.
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    if (!r) {
        error = std::string("cannot create a software renderer: ") + SDL_GetError();
        SDL_FreeSurface(s);
        return nullptr;
    }
    return std::unique_ptr<SdlRenderBackend>(new SdlRenderBackend(r, s));
}

SdlRenderBackend::SdlRenderBackend(SDL_Renderer* renderer, SDL_Surface* surface)
    : renderer_(renderer), surface_(surface) {
    textures_.reserve(64);
}

// Textures go before the renderer that made them, since destroying the renderer frees its textures
// too and would leave these pointers dangling. The surface goes last because an offscreen renderer
// draws into it.
SdlRenderBackend::~SdlRenderBackend() {
    if (capture_) SDL_DestroyTexture(capture_);
    for (SDL_Texture* t : textures_)
        if (t) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

// An id is its slot index plus one, so id 1 is textures_[0] and 0 never names a texture. Ids past
// the end and emptied slots give null.
SDL_Texture* SdlRenderBackend::Find(TextureId id) const {
    return id != 0 && id <= textures_.size() ? textures_[id - 1] : nullptr;
}

TextureId SdlRenderBackend::CreateTexture(const PixelsView& pixels) {
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                       pixels.width, pixels.height);
    if (!t) return 0;
    SDL_UpdateTexture(t, nullptr, pixels.data, pixels.pitch);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    // Freed slots are reused last in, first out: after ids 2 and then 3 are destroyed, the next
    // texture gets 3. A caller must therefore drop an id once it is destroyed, or it may come to
    // name another texture.
    if (!freeIds_.empty()) {
        TextureId id = freeIds_.back();
        freeIds_.pop_back();
        textures_[id - 1] = t;
        return id;
    }
    textures_.push_back(t);
    return static_cast<TextureId>(textures_.size());
}

void SdlRenderBackend::UpdateTexture(TextureId id, const PixelsView& pixels) {
    // The null rectangle means the whole texture, so pixels must cover the size it was created
    // with.
    if (SDL_Texture* t = Find(id)) SDL_UpdateTexture(t, nullptr, pixels.data, pixels.pitch);
}

void SdlRenderBackend::DestroyTexture(TextureId id) {
    if (SDL_Texture* t = Find(id)) {
        SDL_DestroyTexture(t);
        textures_[id - 1] = nullptr;
        freeIds_.push_back(id);
    }
}

Vec2 SdlRenderBackend::outputSize() const {
    if (capture_) return {static_cast<float>(captureWidth_), static_cast<float>(captureHeight_)};
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void SdlRenderBackend::Clear(Color color) {
    const Rgba8 c = Rgba8::From(color);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer_);
}

void SdlRenderBackend::DrawTriangles(TextureId texture, BlendMode blend,
                                     std::span<const Vertex> vertices,
                                     std::span<const int> indices) {
    if (vertices.empty() || indices.empty()) return;
    SDL_Texture* t = Find(texture);
    if (texture != 0 && !t) return;  // a texture that failed to load draws as nothing
    // SDL takes the blend mode from the texture when there is one and from the renderer's draw
    // state otherwise, so it is set per batch on whichever applies.
    if (t)
        SDL_SetTextureBlendMode(t, ToSdl(blend));
    else
        SDL_SetRenderDrawBlendMode(renderer_, ToSdl(blend));
    SDL_RenderGeometry(renderer_, t, reinterpret_cast<const SDL_Vertex*>(vertices.data()),
                       static_cast<int>(vertices.size()), indices.data(),
                       static_cast<int>(indices.size()));
}

void SdlRenderBackend::Present() {
    SDL_RenderPresent(renderer_);
}

bool SdlRenderBackend::BeginCapture(int width, int height) {
    // Captures do not nest: a second begin is refused and leaves the running one untouched.
    if (capture_ || width <= 0 || height <= 0) return false;
    capture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width,
                                 height);
    if (!capture_) return false;
    if (SDL_SetRenderTarget(renderer_, capture_) != 0) {
        SDL_DestroyTexture(capture_);
        capture_ = nullptr;
        return false;
    }
    captureWidth_ = width;
    captureHeight_ = height;
    return true;
}

bool SdlRenderBackend::ReadPixels(PixelImage& out) {
    const Vec2 size = outputSize();
    out.width = static_cast<int>(size.x);
    out.height = static_cast<int>(size.y);
    // Rows are packed without padding, four bytes a pixel: 100 by 50 takes 20000 bytes at a pitch
    // of 400.
    out.rgba.assign(static_cast<std::size_t>(out.width) * out.height * 4, 0);
    return SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(),
                                out.width * 4) == 0;
}

bool SdlRenderBackend::EndCapture(PixelImage& out) {
    if (!capture_) return false;
    // Read while the capture texture is still the target and capture_ is still set, since both the
    // pixels and their size come from it. The capture ends even if reading fails.
    const bool ok = ReadPixels(out);
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_DestroyTexture(capture_);
    capture_ = nullptr;
    return ok;
}

}  // namespace keyrain::platform
