// Software rendering only: stretched copies of texture regions kept at the
// size they are drawn. A picture drawn at one size frame after frame (the
// backdrop, the parts of sliced tiles and panels) is then stretched once and
// copied unscaled, several times faster. A size must be asked for in two
// frames running before it is kept, so a bar that grows every frame never
// churns the cache; entries and pixels are capped. The copies live in one
// block of memory taken once, so keeping a new one allocates nothing. A copy
// is made by the same blitter that draws an uncached stretch, so a picture
// looks the same whether or not its copy is kept.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <memory>

#include "platform/render/render_backend.h"
#include "platform/sdl/soft_blit.h"

namespace keyrain::platform {

class SdlScaledCache {
public:
    // A busy screen (results over a song list) stretches a hundred or more
    // parts: room for them all, found by hash.
    static constexpr int kEntries = 160;
    static constexpr long kMaxPixels = 4L << 20;  // 16 MB of copies at most
    // ... and no more than this many screens' worth: a cross-fade draws two
    // full-screen pictures, the rest are panels and tile parts.
    static constexpr long kMaxScreens = 3;
    static constexpr int kMinPixels = 1024;  // smaller stretches are cheap already

    // A kept copy's pixels, 32-bit ARGB.
    struct Copy {
        const std::uint32_t* pixels = nullptr;
        int pitch = 0;  // in pixels
    };

    SdlScaledCache();
    SdlScaledCache(const SdlScaledCache&) = delete;
    SdlScaledCache& operator=(const SdlScaledCache&) = delete;

    // A frame begins on an output of `width` x `height` pixels: the room
    // follows its size (a window's first frames may come before its last
    // resize), dropping every copy when that changes.
    void NextFrame(int width, int height);
    // The copy of `from` of `source` stretched to w x h, or null when there is
    // none (yet): then draw the source stretched. A copy the size of the
    // output (a backdrop) is kept from its first frame: that size is no
    // passing step of a growing picture, and stretching it twice more would
    // cost two frames a full-screen stretch each.
    const Copy* Find(TextureId id, const BlitSource& source, const BlitRect& from, int w, int h);
    // Drops the copies of a texture whose pixels changed or that is gone.
    void Forget(TextureId id);

private:
    struct Key {
        TextureId id = 0;
        int x = 0, y = 0, fromW = 0, fromH = 0, w = 0, h = 0;
        bool operator==(const Key&) const = default;
    };
    struct Entry {
        Key key;
        Copy copy;  // null pixels: a free entry
        long offset = 0;
        std::uint64_t used = 0;
        int next = -1;  // the next entry in its bucket
    };
    // Recent misses, in sets of a few per hash: a size asked for in two frames running is kept.
    struct Request {
        Key key;
        std::uint64_t frame = 0;
    };
    static constexpr std::size_t kBuckets = 256, kRequests = 1024, kWays = 4;
    static std::size_t Hash(const Key& key);
    const Copy* Make(const Key& key, const BlitSource& source, const BlitRect& from);
    void Drop(Entry& e);  // unlinked from its bucket and freed
    // Moves the kept copies down to the start of the block, so the free room is one piece.
    void Compact();

    std::unique_ptr<std::uint32_t[]> block_;
    long capacity_ = 0, top_ = 0;  // pixels in the block; used up to top_
    int width_ = 0, height_ = 0;   // the output's
    SoftBlitter blitter_;
    std::array<Entry, kEntries> entries_{};
    std::array<int, kBuckets> buckets_{};  // first entry of each, -1 for none
    std::array<Request, kRequests> requests_{};
    std::uint64_t frame_ = 1;
};

}  // namespace keyrain::platform
