#include "platform/sdl/sdl_scaled_cache.h"

#include <algorithm>

namespace keyrain::platform {

SdlScaledCache::~SdlScaledCache() {
    for (Entry& e : entries_)
        Drop(e);
}

void SdlScaledCache::Drop(Entry& e) {
    if (!e.texture) return;
    SDL_DestroyTexture(e.texture);
    pixels_ -= static_cast<long>(e.key.w) * e.key.h;
    e = {};
}

void SdlScaledCache::Forget(TextureId id) {
    for (Entry& e : entries_)
        if (e.key.id == id) Drop(e);
    for (Request& r : requests_)
        if (r.key.id == id) r = {};
}

SDL_Texture* SdlScaledCache::Find(TextureId id, SDL_Texture* source, const SDL_Rect& from, int w,
                                  int h, SDL_Texture* target) {
    if (static_cast<long>(w) * h < kMinPixels) return nullptr;
    const Key key{id, from.x, from.y, from.w, from.h, w, h};
    for (Entry& e : entries_)
        if (e.texture && e.key == key) {
            e.used = frame_;
            return e.texture;
        }
    for (Request& r : requests_)
        if (r.key == key) {
            if (r.frame + 1 == frame_) {  // asked for last frame too: worth keeping
                r = {};
                return Make(key, source, from, target);
            }
            r.frame = frame_;
            return nullptr;
        }
    requests_[nextRequest_++ % requests_.size()] = {key, frame_};
    return nullptr;
}

SDL_Texture* SdlScaledCache::Make(const Key& key, SDL_Texture* source, const SDL_Rect& from,
                                  SDL_Texture* target) {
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
            if (!e.texture) {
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
        if (!e.texture) slot = &e;
    if (!slot) return nullptr;  // the loop above always leaves one free
    // Switching targets drops the clip of a texture target (an offscreen capture): put it back.
    SDL_Rect clip{};
    const bool clipped = SDL_RenderIsClipEnabled(renderer_) == SDL_TRUE;
    SDL_RenderGetClipRect(renderer_, &clip);
    auto backToTarget = [&] {
        SDL_SetRenderTarget(renderer_, target);
        if (clipped) SDL_RenderSetClipRect(renderer_, &clip);
    };
    SDL_Texture* copy = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                          SDL_TEXTUREACCESS_TARGET, key.w, key.h);
    if (!copy || SDL_SetRenderTarget(renderer_, copy) != 0) {
        if (copy) SDL_DestroyTexture(copy);
        backToTarget();
        return nullptr;
    }
    // A straight copy of the pixels, alpha included, stretched smoothly.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(source, 255, 255, 255);
    SDL_SetTextureAlphaMod(source, 255);
    SDL_SetTextureScaleMode(source, SDL_ScaleModeLinear);
    SDL_RenderCopy(renderer_, source, &from, nullptr);
    backToTarget();
    SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_BLEND);
    *slot = {key, copy, frame_};
    pixels_ += size;
    return copy;
}

}  // namespace keyrain::platform
