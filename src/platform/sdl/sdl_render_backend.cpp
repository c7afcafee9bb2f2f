#include "platform/sdl/sdl_render_backend.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "platform/core/alloc_meter.h"
#include "platform/sdl/renderer_choice.h"
#include "platform/sdl/sdl_scaled_cache.h"

namespace keyrain::platform {

// Batches go to SDL_RenderGeometry as they are.
static_assert(sizeof(Vertex) == sizeof(SDL_Vertex));
static_assert(offsetof(Vertex, x) == offsetof(SDL_Vertex, position));
static_assert(offsetof(Vertex, color) == offsetof(SDL_Vertex, color));
static_assert(offsetof(Vertex, u) == offsetof(SDL_Vertex, tex_coord));

namespace {
// SDL's software blitters have fast paths (scaling, blending, tinting) for
// this layout, and the other renderers take it as it is.
constexpr Uint32 kNativeFormat = SDL_PIXELFORMAT_ARGB8888;

// Only Linux tells by its device nodes; elsewhere the GL driver's name decides.
bool GpuMayBeThere() {
#ifdef __linux__
    return HasGpuDevice("/dev");
#else
    return true;
#endif
}

// An OpenGL renderer whose driver rasterises on the CPU.
bool DrawsOnTheCpu(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name ||
        SDL_strncmp(info.name, "opengl", 6) != 0 || !SDL_GL_GetCurrentContext())
        return false;
    using GetString = const unsigned char* (*)(unsigned);
    constexpr unsigned kGlRenderer = 0x1F01;
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    return name && IsSoftwareRasteriser(reinterpret_cast<const char*>(name));
}

SDL_BlendMode ToSdl(BlendMode b) {
    return b == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

// Only a window event or a lost device can change the output's size.
int SDLCALL MarkOutputStale(void* stale, SDL_Event* event) {
    if (event->type == SDL_WINDOWEVENT || event->type == SDL_RENDER_TARGETS_RESET ||
        event->type == SDL_RENDER_DEVICE_RESET)
        static_cast<std::atomic<bool>*>(stale)->store(true, std::memory_order_relaxed);
    return 0;
}

}  // namespace

std::unique_ptr<SdlRenderBackend> SdlRenderBackend::ForWindow(SDL_Window* window, bool vsync,
                                                              std::string& error) {
    Uint32 flags = SDL_RENDERER_TARGETTEXTURE;
    if (vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
    // A renderer named in SDL_RENDER_DRIVER is used as asked; otherwise the
    // accelerated one only where it draws on a GPU (see renderer_choice.h).
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    const bool named = asked && *asked;
    bool software = named ? SDL_strcasecmp(asked, "software") == 0 : !GpuMayBeThere();
    SDL_Renderer* r = nullptr;
    if (!software) {
        r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | flags);
        if (r && !named && DrawsOnTheCpu(r)) {
            SDL_DestroyRenderer(r);
            r = nullptr;
        }
    }
    if (!r) {
        // The software renderer draws into the window's surface; left alone,
        // SDL would put that surface on a GL context of its own (tens of MB
        // and a pile of driver threads, for nothing the blitters need).
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | flags);
    }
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
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, kNativeFormat);
    if (!s) {
        error = std::string("cannot create an offscreen surface: ") + SDL_GetError();
        return nullptr;
    }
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
    slots_.reserve(64);
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    if (software_) scaled_ = std::make_unique<SdlScaledCache>();
    SDL_AddEventWatch(&MarkOutputStale, &outputStale_);
}

SdlRenderBackend::~SdlRenderBackend() {
    SDL_DelEventWatch(&MarkOutputStale, &outputStale_);
    scaled_.reset();
    if (capture_) SDL_DestroyTexture(capture_);
    for (Slot& s : slots_)
        if (s.texture) SDL_DestroyTexture(s.texture);
    SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

void SdlRenderBackend::Opacity::Measure(const PixelsView& pixels, int firstRow, int endRow) {
    const int newColumns = (pixels.width + kCell - 1) / kCell;
    const int newRows = (pixels.height + kCell - 1) / kCell;
    if (newColumns != columns || newRows != rows) {
        columns = newColumns;
        rows = newRows;
        firstRow = 0;
        endRow = pixels.height;
    }
    opaque.resize(static_cast<std::size_t>(columns) * rows);
    clear.resize(opaque.size());
    // Whole cells: from the first changed row's cell to the last's.
    const int cellFirst = std::max(0, firstRow / kCell);
    const int cellEnd = std::min(rows, (endRow + kCell - 1) / kCell);
    if (cellFirst >= cellEnd) return;
    const auto from = static_cast<std::size_t>(cellFirst) * columns;
    const auto to = static_cast<std::size_t>(cellEnd) * columns;
    std::fill(opaque.begin() + static_cast<std::ptrdiff_t>(from),
              opaque.begin() + static_cast<std::ptrdiff_t>(to), std::uint8_t{1});
    std::fill(clear.begin() + static_cast<std::ptrdiff_t>(from),
              clear.begin() + static_cast<std::ptrdiff_t>(to), std::uint8_t{1});
    // A glyph page is measured again whenever it grows, so this runs inside a
    // frame: a cell's row of pixels is folded as words (AND and OR of their
    // alpha bytes), with no per-pixel branch.
    const int yEnd = std::min(pixels.height, cellEnd * kCell);
    for (int y = cellFirst * kCell; y < yEnd; ++y) {
        const std::uint8_t* row = pixels.data + static_cast<std::ptrdiff_t>(y) * pixels.pitch;
        const std::size_t first = static_cast<std::size_t>(y / kCell) * columns;
        for (int c = 0; c < columns; ++c) {
            const int x0 = c * kCell, x1 = std::min(x0 + kCell, pixels.width);
            std::uint32_t all = 0xffffffffu, any = 0;
            for (int x = x0; x < x1; ++x) {
                std::uint32_t p;
                std::memcpy(&p, row + static_cast<std::ptrdiff_t>(x) * 4, 4);
                all &= p;
                any |= p;
            }
            // RGBA32 bytes: alpha is the last, the top byte of a little-endian word.
            const std::uint32_t alphaAll = SDL_BYTEORDER == SDL_LIL_ENDIAN ? all >> 24 : all & 0xff;
            const std::uint32_t alphaAny = SDL_BYTEORDER == SDL_LIL_ENDIAN ? any >> 24 : any & 0xff;
            opaque[first + c] &= static_cast<std::uint8_t>(alphaAll == 255);
            clear[first + c] &= static_cast<std::uint8_t>(alphaAny == 0);
        }
    }
}

bool SdlRenderBackend::Opacity::Covers(const SDL_Rect& r) const {
    if (r.w <= 0 || r.h <= 0) return false;
    const int x1 = std::min((r.x + r.w - 1) / kCell, columns - 1);
    const int y1 = std::min((r.y + r.h - 1) / kCell, rows - 1);
    for (int y = std::max(r.y / kCell, 0); y <= y1; ++y)
        for (int x = std::max(r.x / kCell, 0); x <= x1; ++x)
            if (!opaque[static_cast<std::size_t>(y) * columns + x]) return false;
    return true;
}

SdlRenderBackend::Slot* SdlRenderBackend::Find(TextureId id) {
    return id != 0 && id <= slots_.size() && slots_[id - 1].texture ? &slots_[id - 1] : nullptr;
}

bool SdlRenderBackend::Upload(Slot& slot, const PixelsView& pixels, int firstRow, int endRow) {
    firstRow = std::clamp(firstRow, 0, pixels.height);
    endRow = std::clamp(endRow, firstRow, pixels.height);
    if (software_) slot.opacity.Measure(pixels, firstRow, endRow);
    // Converted a band of rows at a time, so the buffer stays small however
    // large the picture.
    const int pitch = pixels.width * 4;
    const int band = std::max(1, kConvertBytes / std::max(pitch, 1));
    convert_.resize(static_cast<std::size_t>(pitch) * std::min(band, pixels.height));
    for (int y = firstRow; y < endRow; y += band) {
        const SDL_Rect rows{0, y, pixels.width, std::min(band, endRow - y)};
        if (SDL_ConvertPixels(rows.w, rows.h, SDL_PIXELFORMAT_RGBA32,
                              pixels.data + static_cast<std::ptrdiff_t>(y) * pixels.pitch,
                              pixels.pitch, kNativeFormat, convert_.data(), pitch) != 0 ||
            SDL_UpdateTexture(slot.texture, &rows, convert_.data(), pitch) != 0)
            return false;
    }
    return true;
}

TextureId SdlRenderBackend::CreateTexture(const PixelsView& pixels) {
    Slot slot;
    slot.texture =
        SDL_CreateTexture(renderer_, kNativeFormat,
                          software_ ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC,
                          pixels.width, pixels.height);
    if (!slot.texture) return 0;
    slot.width = pixels.width;
    slot.height = pixels.height;
    if (void* at = nullptr; software_) {
        int pitch = 0;
        if (SDL_LockTexture(slot.texture, nullptr, &at, &pitch) == 0) {
            SDL_UnlockTexture(slot.texture);
            slot.pixels = static_cast<const std::uint32_t*>(at);
            slot.pitch = pitch / 4;
        }
    }
    if (!Upload(slot, pixels, 0, pixels.height)) {
        SDL_DestroyTexture(slot.texture);
        return 0;
    }
    SDL_SetTextureBlendMode(slot.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(slot.texture, SDL_ScaleModeLinear);
    if (!freeIds_.empty()) {
        const TextureId id = freeIds_.back();
        freeIds_.pop_back();
        slots_[id - 1] = std::move(slot);
        return id;
    }
    slots_.push_back(std::move(slot));
    return static_cast<TextureId>(slots_.size());
}

void SdlRenderBackend::UpdateTexture(TextureId id, const PixelsView& pixels) {
    UpdateRows(id, pixels, 0, pixels.height);
}

void SdlRenderBackend::UpdateRows(TextureId id, const PixelsView& pixels, int firstRow, int rows) {
    if (Slot* s = Find(id); s && pixels.width == s->width && pixels.height == s->height) {
        if (scaled_) scaled_->Forget(id);
        s->flat.Forget();
        Upload(*s, pixels, firstRow, firstRow + rows);
    }
}

void SdlRenderBackend::DestroyTexture(TextureId id) {
    if (Slot* s = Find(id)) {
        if (scaled_) scaled_->Forget(id);
        SDL_DestroyTexture(s->texture);
        *s = {};
        freeIds_.push_back(id);
    }
}

Vec2 SdlRenderBackend::outputSize() const {
    if (capture_) return {static_cast<float>(captureWidth_), static_cast<float>(captureHeight_)};
    if (outputStale_.exchange(false, std::memory_order_relaxed)) {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        output_ = {static_cast<float>(w), static_cast<float>(h)};
    }
    return output_;
}

void SdlRenderBackend::Clear(Color color) {
    if (scaled_ && !capture_) {  // a frame begins
        const Vec2 size = outputSize();
        scaled_->NextFrame(static_cast<int>(size.x), static_cast<int>(size.y));
    }
    clearColour_ = Rgba8::From(color);
    pendingClear_ = true;
    // Our blitter's output is cleared when the first thing is drawn, and not
    // at all when that is an opaque picture over all of it (the backdrop).
    if (!software_ || capture_) Settle();
}

void SdlRenderBackend::Settle() {
    if (!pendingClear_) return;
    pendingClear_ = false;
    const Rgba8 c = clearColour_;
    if (BlitPixels out; Target(out)) {
        // Plain stores: SDL's fill bypasses the cache, and the frame is read back at once.
        const std::uint32_t v = static_cast<std::uint32_t>(c.a) << 24 |
                                static_cast<std::uint32_t>(c.r) << 16 |
                                static_cast<std::uint32_t>(c.g) << 8 | c.b;
        for (int y = 0; y < out.height; ++y) {
            std::uint32_t* row = out.data + static_cast<std::ptrdiff_t>(y) * out.pitch;
            std::fill(row, row + out.width, v);
        }
        return;
    }
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer_);
}

void SdlRenderBackend::SetClip(const Rect* pixels) {
    clipped_ = pixels != nullptr;
    if (!pixels) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    clip_ = {static_cast<int>(std::lround(pixels->x)), static_cast<int>(std::lround(pixels->y)),
             static_cast<int>(std::lround(pixels->w)), static_cast<int>(std::lround(pixels->h))};
    const SDL_Rect r{clip_.x, clip_.y, clip_.w, clip_.h};
    SDL_RenderSetClipRect(renderer_, &r);
}

namespace {

// A quad the painter emits (corners bottom-left, bottom-right, top-right,
// top-left; triangles 0 1 2 and 0 2 3) that is an upright rectangle of one
// colour with its picture the right way round: a plain copy can draw it.
bool IsPlainQuad(std::span<const Vertex> v, std::span<const int> idx, std::size_t at) {
    const int b = idx[at];
    if (b < 0 || static_cast<std::size_t>(b) + 4 > v.size() || idx[at + 1] != b + 1 ||
        idx[at + 2] != b + 2 || idx[at + 3] != b || idx[at + 4] != b + 2 || idx[at + 5] != b + 3)
        return false;
    const Vertex* q = &v[static_cast<std::size_t>(b)];
    return q[0].y == q[1].y && q[2].y == q[3].y && q[0].x == q[3].x && q[1].x == q[2].x &&
           q[0].x < q[1].x && q[3].y < q[0].y && q[0].color == q[1].color &&
           q[0].color == q[2].color && q[0].color == q[3].color && q[0].u == q[3].u &&
           q[1].u == q[2].u && q[0].v == q[1].v && q[2].v == q[3].v && q[0].u < q[1].u &&
           q[3].v < q[0].v;
}

// Cuts a stretched copy of `src` onto `dst` down to the part inside the
// output, keeping whole source pixels (the part of a pixel past the edge is
// squeezed in, under a pixel's error). False when nothing is inside.
bool ClipStretched(Vec2 output, SDL_Rect& src, SDL_FRect& dst) {
    if (dst.w <= 0 || dst.h <= 0 || src.w <= 0 || src.h <= 0) return false;
    const float x0 = std::max(dst.x, 0.f), y0 = std::max(dst.y, 0.f);
    const float x1 = std::min(dst.x + dst.w, output.x), y1 = std::min(dst.y + dst.h, output.y);
    if (x1 <= x0 || y1 <= y0) return false;
    if (x0 == dst.x && y0 == dst.y && x1 == dst.x + dst.w && y1 == dst.y + dst.h) return true;
    const float sx = static_cast<float>(src.w) / dst.w, sy = static_cast<float>(src.h) / dst.h;
    const int u0 = src.x + static_cast<int>(std::floor((x0 - dst.x) * sx));
    const int v0 = src.y + static_cast<int>(std::floor((y0 - dst.y) * sy));
    const int u1 = std::max(u0 + 1, src.x + static_cast<int>(std::ceil((x1 - dst.x) * sx)));
    const int v1 = std::max(v0 + 1, src.y + static_cast<int>(std::ceil((y1 - dst.y) * sy)));
    src = {u0, v0, std::min(u1, src.x + src.w) - u0, std::min(v1, src.y + src.h) - v0};
    dst = {x0, y0, x1 - x0, y1 - y0};
    return src.w > 0 && src.h > 0;
}

// Blown up past twice its size: sampled smoothly (a smaller stretch looks
// the same sampled nearest, and SDL does that without temporary surfaces).
bool Magnified(const SDL_Rect& from, const SDL_FRect& to) {
    return to.w > 2.f * static_cast<float>(from.w) || to.h > 2.f * static_cast<float>(from.h);
}

}  // namespace

void SdlRenderBackend::CopyQuad(TextureId id, const Slot* slot, BlendMode blend, const Vertex* q) {
    const SDL_FRect to{q[3].x, q[3].y, q[1].x - q[3].x, q[1].y - q[3].y};
    const Rgba8 c = q[0].color;
    const bool solid = blend == BlendMode::Alpha && c.a == 255;
    if (!slot) {
        Settle();
        SDL_SetRenderDrawBlendMode(renderer_, solid ? SDL_BLENDMODE_NONE : ToSdl(blend));
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        SDL_RenderFillRectF(renderer_, &to);
        return;
    }
    const float tw = static_cast<float>(slot->width), th = static_cast<float>(slot->height);
    const int x0 = static_cast<int>(std::lround(q[3].u * tw));
    const int y0 = static_cast<int>(std::lround(q[3].v * th));
    const SDL_Rect from{x0, y0, static_cast<int>(std::lround(q[1].u * tw)) - x0,
                        static_cast<int>(std::lround(q[1].v * th)) - y0};
    if (from.w <= 0 || from.h <= 0) return;
    const bool opaque = solid && slot->opacity.Covers(from);
    if (BlitQuad(id, *slot, blend, opaque, c, from, to)) return;
    Settle();
    // SDL draws what our blitter does not (a capture, a part past the
    // picture). It stretches a copy that reaches past the output through a
    // temporary surface of the whole copy, allocated each time: cut it to
    // the output here.
    SDL_Texture* texture = slot->texture;
    SDL_FRect dst = to;
    SDL_Rect src = from;
    if (!ClipStretched(outputSize(), src, dst)) return;
    // What is stretched is drawn with nearest sampling: SDL stretches a
    // blended or tinted copy linearly only through a temporary surface.
    // Nearest looks the same unless the picture is blown up, so only a
    // blow-up (the stage ring) stays linear.
    const bool stretched = from.w != dst.w || from.h != dst.h;
    const bool magnified = Magnified(from, to);
    SDL_SetTextureBlendMode(texture, opaque ? SDL_BLENDMODE_NONE : ToSdl(blend));
    SDL_SetTextureScaleMode(texture,
                            stretched && magnified ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(texture, c.a);
    if (stretched && magnified)
        CopyVisibleCells(*slot, src, dst);
    else
        SDL_RenderCopyF(renderer_, texture, &src, &dst);
}

bool SdlRenderBackend::Target(BlitPixels& out) {
    if (capture_) return false;  // SDL's own texture: not ours to write
    // What SDL has queued lands first, so the output is in order.
    SDL_RenderFlush(renderer_);
    SDL_Surface* s = surface_;
    if (!s) {
        SDL_Window* window = SDL_RenderGetWindow(renderer_);
        s = window ? SDL_GetWindowSurface(window) : nullptr;
    }
    if (!s || SDL_MUSTLOCK(s) || !s->pixels ||
        (s->format->format != SDL_PIXELFORMAT_ARGB8888 &&
         s->format->format != SDL_PIXELFORMAT_RGB888))
        return false;
    out = {static_cast<std::uint32_t*>(s->pixels), s->pitch / 4, s->w, s->h};
    return true;
}

bool SdlRenderBackend::BlitQuad(TextureId id, const Slot& slot, BlendMode blend, bool opaque,
                                Rgba8 tint, const SDL_Rect& from, const SDL_FRect& to) {
    // A part reaching past the picture (texture coordinates past 0..1) is
    // left to SDL, which cuts it to the picture.
    const bool inside = from.x >= 0 && from.y >= 0 && from.x + from.w <= slot.width &&
                        from.y + from.h <= slot.height;
    BlitPixels out;
    if (!slot.pixels || !inside || !Target(out)) return false;
    // Whole pixels, as SDL's software renderer places a copy.
    const BlitRect box{static_cast<int>(to.x), static_cast<int>(to.y),
                       std::max(static_cast<int>(to.w), 1), std::max(static_cast<int>(to.h), 1)};
    BlitRect clip{0, 0, out.width, out.height};
    if (clipped_) {
        const int x0 = std::max(clip_.x, 0), y0 = std::max(clip_.y, 0);
        clip = {x0, y0, std::min(clip_.x + clip_.w, out.width) - x0,
                std::min(clip_.y + clip_.h, out.height) - y0};
        if (clip.w <= 0 || clip.h <= 0) return true;
    }
    if (box.x >= clip.x + clip.w || box.y >= clip.y + clip.h || box.x + box.w <= clip.x ||
        box.y + box.h <= clip.y)
        return true;  // off the output: nothing to stretch, nor to keep
    const BlitPaint paint{opaque                         ? BlitMode::Copy
                          : blend == BlendMode::Additive ? BlitMode::Add
                                                         : BlitMode::Blend,
                          tint.r, tint.g, tint.b, tint.a};
    const bool covers = box.x <= 0 && box.y <= 0 && box.x + box.w >= out.width &&
                        box.y + box.h >= out.height && clip.w == out.width && clip.h == out.height;
    if (paint.mode == BlitMode::Copy && covers)
        pendingClear_ = false;  // every pixel is overwritten
    else
        Settle();
    const BlitRect part{from.x, from.y, from.w, from.h};
    const BlitSource source{slot.pixels, slot.pitch, slot.width, slot.height};
    if (box.w == from.w && box.h == from.h) {
        blitter_.Unscaled(source, from.x, from.y, out, box, clip, paint);
        return true;
    }
    // A stretch of one colour (a veil, a panel's middle) is a fill.
    if (std::uint32_t pixel = 0; slot.flat.Find(source, part, pixel)) {
        blitter_.Fill(pixel, out, box, clip, paint);
        return true;
    }
    // A size drawn frame after frame is stretched once, smoothly, and kept;
    // the rest is stretched smoothly as it is drawn, the same look. A copy
    // larger than the output (a long tile reaching far past it) would crowd
    // out the backdrops: only its part on the output is stretched, each time.
    if (to.w == static_cast<float>(box.w) && to.h == static_cast<float>(box.h) &&
        box.w <= out.width && box.h <= out.height)
        if (const SdlScaledCache::Copy* copy = scaled_->Find(id, source, part, box.w, box.h)) {
            blitter_.Unscaled({copy->pixels, copy->pitch, box.w, box.h}, 0, 0, out, box, clip,
                              paint);
            return true;
        }
    const BlitClearCells cells{slot.opacity.columns, slot.opacity.rows, slot.opacity.clear};
    blitter_.Linear(source, part, out, box, clip, paint, &cells);
    return true;
}

// A blown-up copy is stretched and blended over its whole box, clear parts
// too: the stage ring spans the screen while only its band shows. Copy it in
// bands of cell rows, each cut to its runs of cells that are not clear (rows
// with the same runs share a band). Edges fall on whole pixels shared by
// neighbours, so no seam opens and no line is blended twice.
void SdlRenderBackend::CopyVisibleCells(const Slot& slot, const SDL_Rect& src,
                                        const SDL_FRect& dst) {
    constexpr int kCell = Opacity::kCell;
    constexpr int kMaxRuns = 4;  // more in a row: the last one reaches over the rest
    struct Runs {
        std::array<int, kMaxRuns> first{}, last{};  // cell columns
        int count = 0;
        bool operator==(const Runs& o) const {
            if (count != o.count) return false;
            for (int i = 0; i < count; ++i)
                if (first[i] != o.first[i] || last[i] != o.last[i]) return false;
            return true;
        }
    };
    const Opacity& o = slot.opacity;
    const int right = src.x + src.w, bottom = src.y + src.h;
    const int c0 = src.x / kCell, c1 = (right - 1) / kCell;
    const int r0 = src.y / kCell, r1 = (bottom - 1) / kCell;
    auto runsOf = [&](int r) {
        Runs runs;
        for (int c = c0; c <= c1; ++c) {
            if (o.Clear(c, r)) continue;
            const int first = c;
            while (c + 1 <= c1 && !o.Clear(c + 1, r))
                ++c;
            if (runs.count == kMaxRuns) {
                runs.last[kMaxRuns - 1] = c;
            } else {
                runs.first[runs.count] = first;
                runs.last[runs.count++] = c;
            }
        }
        return runs;
    };
    const float sx = dst.w / static_cast<float>(src.w), sy = dst.h / static_cast<float>(src.h);
    auto edge = [](int at, int from, int to, float start, float size, float scale) {
        if (at <= from) return start;
        if (at >= to) return start + size;
        return std::round(start + static_cast<float>(at - from) * scale);
    };
    auto draw = [&](const Runs& runs, int v0, int v1) {
        const float y0 = edge(v0, src.y, bottom, dst.y, dst.h, sy);
        const float y1 = edge(v1, src.y, bottom, dst.y, dst.h, sy);
        for (int i = 0; i < runs.count && y1 > y0; ++i) {
            const int u0 = std::max(src.x, runs.first[i] * kCell);
            const int u1 = std::min(right, (runs.last[i] + 1) * kCell);
            const float x0 = edge(u0, src.x, right, dst.x, dst.w, sx);
            const float x1 = edge(u1, src.x, right, dst.x, dst.w, sx);
            if (x1 <= x0) continue;
            const SDL_Rect from{u0, v0, u1 - u0, v1 - v0};
            const SDL_FRect to{x0, y0, x1 - x0, y1 - y0};
            SDL_RenderCopyF(renderer_, slot.texture, &from, &to);
        }
    };
    Runs band = runsOf(r0);
    int bandTop = src.y;
    for (int r = r0 + 1; r <= r1; ++r) {
        const Runs row = runsOf(r);
        if (row == band) continue;
        draw(band, bandTop, r * kCell);
        band = row;
        bandTop = r * kCell;
    }
    draw(band, bandTop, bottom);
}

void SdlRenderBackend::DrawTriangles(TextureId texture, BlendMode blend,
                                     std::span<const Vertex> vertices,
                                     std::span<const int> indices) {
    if (vertices.empty() || indices.empty()) return;
    const Slot* slot = Find(texture);
    if (texture != 0 && !slot) return;  // a texture that failed to load draws as nothing
    SDL_Texture* t = slot ? slot->texture : nullptr;
    auto geometry = [&](std::size_t first, std::size_t count) {
        Settle();
        if (t)
            SDL_SetTextureBlendMode(t, ToSdl(blend));
        else
            SDL_SetRenderDrawBlendMode(renderer_, ToSdl(blend));
        SDL_RenderGeometry(renderer_, t, reinterpret_cast<const SDL_Vertex*>(vertices.data()),
                           static_cast<int>(vertices.size()), indices.data() + first,
                           static_cast<int>(count));
    };
    if (!software_) {
        geometry(0, indices.size());
        return;
    }
    // The software renderer fills triangles pixel by pixel but copies
    // rectangles with its fast blitters, and most of what we draw is rectangles.
    std::size_t i = 0, pending = 0;  // [pending, i): triangles not yet drawn
    while (i < indices.size()) {
        if (i + 6 <= indices.size() && IsPlainQuad(vertices, indices, i)) {
            if (i > pending) geometry(pending, i - pending);
            CopyQuad(texture, slot, blend, &vertices[static_cast<std::size_t>(indices[i])]);
            i += 6;
            pending = i;
        } else {
            i += 3;
        }
    }
    if (i > pending) geometry(pending, i - pending);
    if (t) {
        SDL_SetTextureColorMod(t, 255, 255, 255);
        SDL_SetTextureAlphaMod(t, 255);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    }
}

void SdlRenderBackend::Present() {
    const alloc_meter::SystemScope system;
    Settle();
    SDL_RenderPresent(renderer_);
}

bool SdlRenderBackend::BeginCapture(int width, int height) {
    if (capture_ || width <= 0 || height <= 0) return false;
    Settle();
    capture_ = SDL_CreateTexture(renderer_, kNativeFormat, SDL_TEXTUREACCESS_TARGET, width, height);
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
    Settle();
    const Vec2 size = outputSize();
    out.width = static_cast<int>(size.x);
    out.height = static_cast<int>(size.y);
    out.rgba.assign(static_cast<std::size_t>(out.width) * out.height * 4, 0);
    return SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(),
                                out.width * 4) == 0;
}

bool SdlRenderBackend::EndCapture(PixelImage& out) {
    if (!capture_) return false;
    const bool ok = ReadPixels(out);
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_DestroyTexture(capture_);
    capture_ = nullptr;
    return ok;
}

}  // namespace keyrain::platform
