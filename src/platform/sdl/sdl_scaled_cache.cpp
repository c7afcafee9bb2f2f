#include "platform/sdl/sdl_scaled_cache.h"

#include <algorithm>
#include <cstring>

namespace keyrain::platform {

void SdlScaledCache::NextFrame(int width, int height) {
    ++frame_;
    long capacity = kMaxPixels;
    if (width > 0 && height > 0) capacity = std::min(capacity, kMaxScreens * width * height);
    if (capacity == capacity_) return;
    capacity_ = capacity;
    top_ = 0;
    for (Entry& e : entries_)
        e = {};
    // Left uninitialised: pages are only touched as copies fill them.
    block_.reset(new std::uint32_t[static_cast<std::size_t>(capacity_)]);
}

void SdlScaledCache::Forget(TextureId id) {
    for (Entry& e : entries_)
        if (e.key.id == id) e = {};
    for (Request& r : requests_)
        if (r.key.id == id) r = {};
}

const SdlScaledCache::Copy* SdlScaledCache::Find(TextureId id, const BlitSource& source,
                                                 const BlitRect& from, int w, int h) {
    if (static_cast<long>(w) * h < kMinPixels) return nullptr;
    const Key key{id, from.x, from.y, from.w, from.h, w, h};
    for (Entry& e : entries_)
        if (e.copy.pixels && e.key == key) {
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

void SdlScaledCache::Compact() {
    std::array<Entry*, kEntries> kept{};
    std::size_t n = 0;
    for (Entry& e : entries_)
        if (e.copy.pixels) kept[n++] = &e;
    std::sort(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(n),
              [](const Entry* a, const Entry* b) { return a->offset < b->offset; });
    top_ = 0;
    for (std::size_t i = 0; i < n; ++i) {
        Entry& e = *kept[i];
        const long size = static_cast<long>(e.key.w) * e.key.h;
        if (e.offset != top_)
            std::memmove(block_.get() + top_, block_.get() + e.offset,
                         static_cast<std::size_t>(size) * sizeof(std::uint32_t));
        e.offset = top_;
        e.copy.pixels = block_.get() + top_;
        top_ += size;
    }
}

const SdlScaledCache::Copy* SdlScaledCache::Make(const Key& key, const BlitSource& source,
                                                 const BlitRect& from) {
    const long size = static_cast<long>(key.w) * key.h;
    if (!source.data || size > capacity_) return nullptr;
    Entry* slot = nullptr;
    for (Entry& e : entries_)
        if (!e.copy.pixels) slot = &e;
    if (!slot || capacity_ - top_ < size) {
        // Make room from the least recently used, never from what this frame
        // or the last drew: taking those would only have them made again.
        long kept = 0;
        for (const Entry& e : entries_)
            if (e.copy.pixels) kept += static_cast<long>(e.key.w) * e.key.h;
        while (!slot || capacity_ - kept < size) {
            Entry* victim = nullptr;
            for (Entry& e : entries_)
                if (e.copy.pixels && e.used + 1 < frame_ && (!victim || e.used < victim->used))
                    victim = &e;
            if (!victim) return nullptr;  // drawn stretched, the same look
            kept -= static_cast<long>(victim->key.w) * victim->key.h;
            *victim = {};
            slot = victim;
        }
        Compact();
    }
    std::uint32_t* pixels = block_.get() + top_;
    // A straight copy, alpha included, stretched smoothly.
    blitter_.Linear(source, from, {pixels, key.w, key.w, key.h}, {0, 0, key.w, key.h},
                    {0, 0, key.w, key.h}, {BlitMode::Copy}, nullptr);
    *slot = {key, {pixels, key.w}, top_, frame_};
    top_ += size;
    return &slot->copy;
}

}  // namespace keyrain::platform
