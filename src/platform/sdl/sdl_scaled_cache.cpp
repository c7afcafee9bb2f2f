/*
 * Keeps stretched texture regions in one pixel block and hands them out by key. NextFrame begins a
 * frame: it sizes the block and advances the counter by which copies and requests age. Find walks
 * a hash bucket for a hit; on a miss it notes the request or lets Make stretch the picture above
 * top_. When room runs out, Make evicts through Drop and Compact closes the gaps. Buckets hold
 * indices into entries_, so an entry keeps its slot while its pixels may move.
 */
#include "platform/sdl/sdl_scaled_cache.h"

#include <algorithm>
#include <cstring>

namespace keyrain::platform {

SdlScaledCache::SdlScaledCache() {
    buckets_.fill(-1);
}

std::size_t SdlScaledCache::Hash(const Key& k) {
    std::uint64_t h = k.id;
    for (const int v : {k.x, k.y, k.fromW, k.fromH, k.w, k.h})
        h = h * 0x9E3779B97F4A7C15ull + static_cast<std::uint32_t>(v);
    // Mixed down, so the low bits that pick a place depend on every field.
    h = (h ^ h >> 30) * 0xBF58476D1CE4E5B9ull;
    h = (h ^ h >> 27) * 0x94D049BB133111EBull;
    return static_cast<std::size_t>(h ^ h >> 31);
}

// The bucket is found from the entry's own key, so the unlinking must come before the reset. `at`
// points at the link itself, which cuts a head and a middle entry alike.
void SdlScaledCache::Drop(Entry& e) {
    const int self = static_cast<int>(&e - entries_.data());
    for (int* at = &buckets_[Hash(e.key) % kBuckets]; *at >= 0; at = &entries_[*at].next)
        if (*at == self) {
            *at = e.next;
            break;
        }
    e = {};
}

void SdlScaledCache::NextFrame(int width, int height) {
    ++frame_;
    width_ = width;
    height_ = height;
    long capacity = kMaxPixels;
    if (width > 0 && height > 0) capacity = std::min(capacity, kMaxScreens * width * height);
    // Three screens of 1280 x 720 make 2,764,800 pixels; three of 1920 x 1080 pass the cap of
    // 4,194,304. A resize between two capped sizes therefore keeps its copies.
    if (capacity == capacity_) return;
    capacity_ = capacity;
    top_ = 0;
    entries_.fill({});
    buckets_.fill(-1);
    // Left uninitialised: pages are only touched as copies fill them.
    block_.reset(new std::uint32_t[static_cast<std::size_t>(capacity_)]);
}

void SdlScaledCache::Forget(TextureId id) {
    for (Entry& e : entries_)
        if (e.copy.pixels && e.key.id == id) Drop(e);
    for (Request& r : requests_)
        if (r.key.id == id) r = {};
}

const SdlScaledCache::Copy* SdlScaledCache::Find(TextureId id, const BlitSource& source,
                                                 const BlitRect& from, int w, int h) {
    if (static_cast<long>(w) * h < kMinPixels) return nullptr;
    const Key key{id, from.x, from.y, from.w, from.h, w, h};
    const std::size_t hash = Hash(key);
    for (int i = buckets_[hash % kBuckets]; i >= 0; i = entries_[i].next)
        if (Entry& e = entries_[i]; e.key == key) {
            e.used = frame_;
            return &e.copy;
        }
    if (w == width_ && h == height_) return Make(key, source, from);
    Request* place = nullptr;
    // Hash 300 modulo 256 is 44, so its set is places 176 to 179. A request noted in frame 7
    // becomes a copy if repeated in frame 8; repeated only in frame 9, it waits again.
    const std::size_t set = hash % (kRequests / kWays) * kWays;
    for (std::size_t way = 0; way < kWays; ++way) {
        Request& r = requests_[set + way];
        if (r.key == key) {
            if (r.frame + 1 == frame_) {  // asked for last frame too: worth keeping
                r = {};
                return Make(key, source, from);
            }
            r.frame = frame_;
            return nullptr;
        }
        if (!place || r.frame < place->frame) place = &r;  // the older one gives way
    }
    *place = {key, frame_};
    return nullptr;
}

void SdlScaledCache::Compact() {
    std::array<Entry*, kEntries> kept{};
    std::size_t n = 0;
    for (Entry& e : entries_)
        if (e.copy.pixels) kept[n++] = &e;
    // Taken by rising offset, each copy moves down into room already given up and never over one
    // still waiting. Pointers are sorted, not entries, so the bucket indices stay valid.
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
        // Holes below top_ are not in kept, so closing them can be enough. With room for 100, top_
        // at 90 and 50 live, a copy of 30 evicts nothing if a slot is free: Compact brings top_ to
        // 50.
        while (!slot || capacity_ - kept < size) {
            Entry* victim = nullptr;
            for (Entry& e : entries_)
                if (e.copy.pixels && e.used + 1 < frame_ && (!victim || e.used < victim->used))
                    victim = &e;
            if (!victim) return nullptr;  // drawn stretched, the same look
            kept -= static_cast<long>(victim->key.w) * victim->key.h;
            Drop(*victim);
            slot = victim;
        }
        Compact();
    }
    std::uint32_t* pixels = block_.get() + top_;
    // A straight copy, alpha included, stretched smoothly.
    blitter_.Linear(source, from, {pixels, key.w, key.w, key.h}, {0, 0, key.w, key.h},
                    {0, 0, key.w, key.h}, {BlitMode::Copy}, nullptr);
    // The old head goes into the new entry's link before the bucket is overwritten; in the other
    // order the entry would link to itself.
    int& bucket = buckets_[Hash(key) % kBuckets];
    *slot = {key, {pixels, key.w}, top_, frame_, bucket};
    bucket = static_cast<int>(slot - entries_.data());
    top_ += size;
    return &slot->copy;
}

}  // namespace keyrain::platform
