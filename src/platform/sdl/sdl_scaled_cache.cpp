#include "platform/sdl/sdl_scaled_cache.h"

#include <algorithm>

namespace keyrain::platform {

SdlScaledCache::~SdlScaledCache() {
    for (Entry& e : entries_)
        Drop(e);
}

void SdlScaledCache::Drop(Entry& e) {
    if (!e.copy.texture) return;
    SDL_DestroyTexture(e.copy.texture);
    pixels_ -= static_cast<long>(e.key.w) * e.key.h;
    e = {};
}

void SdlScaledCache::Forget(TextureId id) {
    for (Entry& e : entries_)
        if (e.key.id == id) Drop(e);
    for (Request& r : requests_)
        if (r.key.id == id) r = {};
}

const SdlScaledCache::Copy* SdlScaledCache::Find(TextureId id, const Source& source,
                                                 const SDL_Rect& from, int w, int h) {
    if (static_cast<long>(w) * h < kMinPixels) return nullptr;
    const Key key{id, from.x, from.y, from.w, from.h, w, h};
    for (Entry& e : entries_)
        if (e.copy.texture && e.key == key) {
            e.used = frame_;
            return &e.copy;
        }
    for (Request& r : requests_)
        if (r.key == key) {
            if (r.frame + 1 == frame_) {  // asked for last frame too: worth keeping
                r = {};
                return Make(key, source, from);
            }
            r.frame = frame_;
            return nullptr;
        }
    requests_[nextRequest_++ % requests_.size()] = {key, frame_};
    return nullptr;
}

const SdlScaledCache::Copy* SdlScaledCache::Make(const Key& key, const Source& source,
                                                 const SDL_Rect& from) {
    if (!source.pixels) return nullptr;
    const long size = static_cast<long>(key.w) * key.h;
    long maxPixels = kMaxPixels;
    if (int w = 0, h = 0; SDL_GetRendererOutputSize(renderer_, &w, &h) == 0 && w > 0 && h > 0)
        maxPixels = std::min(maxPixels, kMaxScreens * w * h);
    if (size > maxPixels) return nullptr;
    // Make room from the least recently used, never from what this frame drew.
    for (;;) {
        Entry* victim = nullptr;
        bool full = true;
        for (Entry& e : entries_) {
            if (!e.copy.texture) {
                full = false;
                continue;
            }
            if (e.used < frame_ && (!victim || e.used < victim->used)) victim = &e;
        }
        if (!full && pixels_ + size <= maxPixels) break;
        if (!victim) return nullptr;
        Drop(*victim);
    }
    Entry* slot = nullptr;
    for (Entry& e : entries_)
        if (!e.copy.texture) slot = &e;
    if (!slot) return nullptr;  // the loop above always leaves one free
    // A streaming texture of the software renderer keeps its pixels where a
    // lock points, so our blitter reads them. A straight copy, alpha included,
    // stretched smoothly.
    SDL_Texture* copy = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                          SDL_TEXTUREACCESS_STREAMING, key.w, key.h);
    void* pixels = nullptr;
    int pitch = 0;
    if (!copy || SDL_LockTexture(copy, nullptr, &pixels, &pitch) != 0) {
        if (copy) SDL_DestroyTexture(copy);
        return nullptr;
    }
    SDL_UnlockTexture(copy);
    const BlitPixels out{static_cast<std::uint32_t*>(pixels), pitch / 4, key.w, key.h};
    blitter_.Linear({source.pixels, source.pitch, source.width, source.height},
                    {from.x, from.y, from.w, from.h}, out, {0, 0, key.w, key.h},
                    {0, 0, key.w, key.h}, {BlitMode::Copy}, nullptr);
    SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_BLEND);
    slot->key = key;
    slot->copy = {copy, static_cast<const std::uint32_t*>(pixels), pitch / 4};
    slot->used = frame_;
    pixels_ += size;
    return &slot->copy;
}

}  // namespace keyrain::platform
