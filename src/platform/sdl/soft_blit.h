// Our own blitter for the software renderer: copies a rectangle of 32-bit
// ARGB pixels onto another, stretched, tinted and blended, touching only the
// pixels inside a clip. SDL's software renderer stretches a blended or tinted
// copy through a temporary surface of the whole copy, allocated each time,
// and blends with per-pixel divisions; this works in place, allocates nothing
// once its scratch has grown to the widest copy, and its loops vectorise.
// The arithmetic follows SDL's (straight alpha, truncating /255), so a frame
// looks the same drawn either way.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace keyrain::platform {

struct BlitRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// 32-bit pixels, alpha in the top byte, red, green, blue below; `pitch` in pixels.
struct BlitPixels {
    std::uint32_t* data = nullptr;
    int pitch = 0, width = 0, height = 0;
};
struct BlitSource {
    const std::uint32_t* data = nullptr;
    int pitch = 0, width = 0, height = 0;
};

enum class BlitMode : std::uint8_t { Copy, Blend, Add };

// The tint (multiplied into the source's colour and alpha) and how it lands.
struct BlitPaint {
    BlitMode mode = BlitMode::Blend;
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
};

// Which 16 x 16 cells of a source are fully clear (a row of `columns` flags
// per cell row): a smooth blow-up skips what samples only clear cells.
struct BlitClearCells {
    static constexpr int kCell = 16;
    int columns = 0, rows = 0;
    std::span<const std::uint8_t> clear;
};

struct LandLoops;

class SoftBlitter {
public:
    SoftBlitter();

    // The part of `src` at (x, y) the size of `to` onto `to` of `dst`, within
    // `clip` (already inside dst).
    void Unscaled(const BlitSource& src, int x, int y, const BlitPixels& dst, BlitRect to,
                  BlitRect clip, BlitPaint paint);
    // `from` of `src` stretched onto `to`, sampled bilinearly (pixel centres
    // line up, edges clamp); `clear` may name cells whose samples are
    // skipped (Blend and Add only).
    void Linear(const BlitSource& src, BlitRect from, const BlitPixels& dst, BlitRect to,
                BlitRect clip, BlitPaint paint, const BlitClearCells* clear);

    // One pixel's colour over `to` of `dst`, within `clip`: what a stretch of a
    // region of that one colour draws, without sampling.
    void Fill(std::uint32_t pixel, const BlitPixels& dst, BlitRect to, BlitRect clip,
              BlitPaint paint);

private:
    void Row(const std::uint32_t* src, std::uint32_t* dst, int count, BlitPaint paint);
    const LandLoops& land_;  // the widest loops this CPU runs
    void Across(int first, int end);
    // The runs of output columns whose samples are not all in clear cells, for two cell rows.
    void FindRuns(const BlitClearCells& clear, int cellRow0, int cellRow1, int base, int span,
                  int width);
    struct Run {
        int first = 0, end = 0;
    };
    std::vector<Run> runs_;
    std::vector<std::uint32_t> row_;  // one row of samples
    std::vector<int> x0_;             // per output column: left sample, its weight
    std::vector<std::uint16_t> wx_;
    std::vector<std::uint32_t> column_;  // a row's source columns, blended vertically
};

// Which regions of a picture are one colour, remembered for the last few
// asked: a stretched panel's middle or a dimming veil is often a 4-pixel
// picture blown up to the screen, a fill rather than a stretch.
class FlatRegions {
public:
    // The region's one colour, or false when its pixels differ.
    bool Find(const BlitSource& src, BlitRect from, std::uint32_t& pixel);
    // The picture's pixels changed.
    void Forget() { *this = {}; }

private:
    struct Region {
        BlitRect from;
        std::uint32_t pixel = 0;
        bool flat = false;
    };
    static constexpr std::size_t kKept = 12;  // a sliced panel asks for nine
    std::array<Region, kKept> regions_{};
    std::size_t count_ = 0, next_ = 0;
};

}  // namespace keyrain::platform
