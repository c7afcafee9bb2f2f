/*
 * Draws pixel rectangles onto others by clipping first and then working row by row. Unscaled and
 * Linear feed each row to Row, which copies it outright or hands it to the loops chosen for this
 * CPU; Fill takes shortcuts because its colour is constant. Linear first works out the samples per
 * output column, then for each output row blends two source rows into column_, and Across blends
 * that sideways into row_. These scratch vectors belong to the blitter and are overwritten by
 * later calls, so one blitter cannot serve two threads at once.
 */
#include "platform/sdl/soft_blit.h"

#include <algorithm>
#include <cstddef>

#include "platform/sdl/soft_blit_land.h"

namespace keyrain::platform {

namespace {

// The part of `to` inside `clip`; empty when they do not meet.
BlitRect Meet(BlitRect to, BlitRect clip) {
    // A `to` from -10 to 40 against a clip from 0 to 30 gives x 0, width 30. Rectangles that miss
    // each other would give a negative size; it becomes 0, which the callers test for.
    const int x0 = std::max(to.x, clip.x), y0 = std::max(to.y, clip.y);
    const int x1 = std::min(to.x + to.w, clip.x + clip.w);
    const int y1 = std::min(to.y + to.h, clip.y + clip.h);
    return {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

// Output pixel i of n over source pixels [first, first + size): where its
// centre falls, in 16.16 fixed point of source pixels, centres at .5.
inline std::int64_t Centre(int i, int n, int size) {
    // For i = 0, n = 4, size = 2 this is (1 * 2 << 16) / 8 = 16384, a quarter of a source pixel.
    // The 64-bit type leaves room for the shift.
    return ((2 * static_cast<std::int64_t>(i) + 1) * size << 16) /
           (2 * static_cast<std::int64_t>(n));
}

}  // namespace

const LandLoops& LandLoopsForThisCpu() {
#if defined(__x86_64__) || defined(__i386__)
    // The wide loops would fault on a CPU without AVX2, so the test comes before they are picked.
    // The static makes it once; blitters then hold a reference to the result.
    static const LandLoops& loops =
        __builtin_cpu_supports("avx2") ? WideLandLoops() : OwnLandLoops();
#else
    static const LandLoops& loops = OwnLandLoops();
#endif
    return loops;
}

const LandLoops& OwnLandLoops() {
    static const LandLoops loops = MakeLandLoops();
    return loops;
}

SoftBlitter::SoftBlitter() : land_(LandLoopsForThisCpu()) {
    // Wide enough for any copy cut to a phone-sized output: no growing mid-song.
    row_.reserve(4096);
    x0_.reserve(4096);
    wx_.reserve(4096);
    column_.reserve(4096);
    runs_.reserve(2048);
}

void SoftBlitter::Row(const std::uint32_t* src, std::uint32_t* dst, int count, BlitPaint paint) {
    // A tint of 255 in all four channels changes nothing, so a Copy with it needs no arithmetic.
    const bool plain = paint.r == 255 && paint.g == 255 && paint.b == 255 && paint.a == 255;
    if (paint.mode == BlitMode::Copy && plain)
        std::copy(src, src + count, dst);
    else
        land_.Row(src, dst, count, paint);
}

void SoftBlitter::Unscaled(const BlitSource& src, int x, int y, const BlitPixels& dst, BlitRect to,
                           BlitRect clip, BlitPaint paint) {
    const BlitRect on = Meet(to, clip);
    if (on.w <= 0 || on.h <= 0) return;
    for (int row = on.y; row < on.y + on.h; ++row) {
        // Pixels clipped off the left or top are skipped in the source too: with x = 5, to.x = -10
        // and on.x = 0, reading starts at source column 15. The source's own bounds are not
        // checked, so the caller must pass a part that lies inside it.
        const std::uint32_t* line =
            src.data + static_cast<std::ptrdiff_t>(y + row - to.y) * src.pitch + x + (on.x - to.x);
        Row(line, dst.data + static_cast<std::ptrdiff_t>(row) * dst.pitch + on.x, on.w, paint);
    }
}

void SoftBlitter::Fill(std::uint32_t pixel, const BlitPixels& dst, BlitRect to, BlitRect clip,
                       BlitPaint paint) {
    const BlitRect on = Meet(to, clip);
    if (on.w <= 0 || on.h <= 0) return;
    const bool plain = paint.r == 255 && paint.g == 255 && paint.b == 255 && paint.a == 255;
    // Copy is left out because a clear pixel still replaces what was there.
    if (paint.mode != BlitMode::Copy && (pixel >> 24 == 0 || paint.a == 0))
        return;  // lands as nothing
    if (paint.mode == BlitMode::Copy ||
        (paint.mode == BlitMode::Blend && pixel >> 24 == 255 && paint.a == 255)) {
        // Overwrites: the landed colour once, then plain stores.
        std::uint32_t landed = pixel;
        if (!plain)
            landed = Land<BlitMode::Copy, true>(pixel, 0, paint.r, paint.g, paint.b, paint.a);
        for (int y = on.y; y < on.y + on.h; ++y) {
            std::uint32_t* out = dst.data + static_cast<std::ptrdiff_t>(y) * dst.pitch + on.x;
            std::fill(out, out + on.w, landed);
        }
        return;
    }
    // The tint is the same for every pixel, so it is applied once, and the loop only has to blend
    // the finished colour.
    if (paint.mode == BlitMode::Blend) {
        const std::uint32_t landed =
            Land<BlitMode::Copy, true>(pixel, 0, paint.r, paint.g, paint.b, paint.a);
        for (int y = on.y; y < on.y + on.h; ++y)
            land_.blendOver(landed, dst.data + static_cast<std::ptrdiff_t>(y) * dst.pitch + on.x,
                            on.w);
        return;
    }
    // Only Add comes this far. It has no constant-colour loop here, so one row of the pixel is
    // built and landed again for each output row.
    row_.assign(static_cast<std::size_t>(on.w), pixel);
    for (int y = on.y; y < on.y + on.h; ++y)
        Row(row_.data(), dst.data + static_cast<std::ptrdiff_t>(y) * dst.pitch + on.x, on.w, paint);
}

// Regions are remembered by rectangle alone, not by source, so one object serves one picture and
// needs Forget when that changes. Mixed regions are kept as well, which saves scanning them again.
// The rectangle must not be empty, as its first pixel is read straight away. After twelve regions
// the oldest is overwritten.
bool FlatRegions::Find(const BlitSource& src, BlitRect from, std::uint32_t& pixel) {
    for (std::size_t i = 0; i < count_; ++i) {
        const Region& r = regions_[i];
        if (r.from.x == from.x && r.from.y == from.y && r.from.w == from.w && r.from.h == from.h) {
            pixel = r.pixel;
            return r.flat;
        }
    }
    Region found{from, src.data[static_cast<std::ptrdiff_t>(from.y) * src.pitch + from.x], true};
    for (int y = from.y; y < from.y + from.h && found.flat; ++y) {
        const std::uint32_t* row = src.data + static_cast<std::ptrdiff_t>(y) * src.pitch;
        found.flat = std::all_of(row + from.x, row + from.x + from.w,
                                 [&](std::uint32_t p) { return p == found.pixel; });
    }
    regions_[next_] = found;
    next_ = (next_ + 1) % kKept;
    count_ = std::min(count_ + 1, kKept);
    pixel = found.pixel;
    return found.flat;
}

// Output pixels [first, end) of a row, blended across from its columns.
void SoftBlitter::Across(int first, int end) {
    const std::uint32_t* column = column_.data();
    const int* x0 = x0_.data();
    const std::uint16_t* wx = wx_.data();
    std::uint32_t* row = row_.data();
    int k = first;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i c256 = _mm_set1_epi16(256);
    // Gathers the left and right samples of two output pixels, each channel widened to 16 bits,
    // with each pixel's weight repeated over its four channels.
    auto pair = [&](int at, __m128i& left, __m128i& right, __m128i& w) {
        left = _mm_unpacklo_epi8(_mm_set_epi32(0, 0, static_cast<int>(column[x0[at + 1]]),
                                               static_cast<int>(column[x0[at]])),
                                 zero);
        right = _mm_unpacklo_epi8(_mm_set_epi32(0, 0, static_cast<int>(column[x0[at + 1] + 1]),
                                                static_cast<int>(column[x0[at] + 1])),
                                  zero);
        const short w0 = static_cast<short>(wx[at]), w1 = static_cast<short>(wx[at + 1]);
        w = _mm_set_epi16(w1, w1, w1, w1, w0, w0, w0, w0);
    };
    for (; k + 4 <= end; k += 4) {
        __m128i l0, r0, w0, l1, r1, w1;
        pair(k, l0, r0, w0);
        pair(k + 2, l1, r1, w1);
        // Each product fits 16 bits: a channel times at most 256, and so does the sum.
        const __m128i lo = _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(l0, _mm_sub_epi16(c256, w0)), _mm_mullo_epi16(r0, w0)),
            8);
        // Left 100 and right 200 at weight 64 give (100 * 192 + 200 * 64) >> 8 = 125. Sums reach
        // 65280, which a signed 16-bit lane would read as negative, so the shift has to be the
        // logical one.
        const __m128i hi = _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(l1, _mm_sub_epi16(c256, w1)), _mm_mullo_epi16(r1, w1)),
            8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + k), _mm_packus_epi16(lo, hi));
    }
#endif
    // Takes the up to three pixels left over from the fours, or the whole run without SSE2.
    for (; k < end; ++k)
        row[k] = Lerp(column[x0[k]], column[x0[k] + 1], wx[k]);
}

void SoftBlitter::Linear(const BlitSource& src, BlitRect from, const BlitPixels& dst, BlitRect to,
                         BlitRect clip, BlitPaint paint, const BlitClearCells* clear) {
    if (from.w <= 0 || from.h <= 0 || to.w <= 0 || to.h <= 0) return;
    const BlitRect on = Meet(to, clip);
    if (on.w <= 0 || on.h <= 0) return;
    if (paint.mode == BlitMode::Copy) clear = nullptr;  // a clear sample still overwrites
    constexpr int kCell = BlitClearCells::kCell;
    const int last = from.x + from.w - 1;
    // Per output column: its left sample (as an index into the row's source
    // span) and the right one's weight.
    x0_.resize(static_cast<std::size_t>(on.w));
    wx_.resize(static_cast<std::size_t>(on.w));
    // Started the wrong way round, so the first column sets both.
    int lo = last, hi = from.x;
    for (int i = 0; i < on.w; ++i) {
        // Counted from `to`, not from the clipped part, so clipping never shifts the picture.
        // Taking off half a pixel makes the whole part the left sample and the fraction the right
        // one's weight. Two source columns over four pixels give -0.25, 0.25, 0.75 and 1.25: the
        // first is all left edge, the next two mix columns 0 and 1 with weights 64 and 192, the
        // last is all column 1.
        const std::int64_t u = Centre(on.x - to.x + i, to.w, from.w) - (1 << 15);
        const int left = from.x + static_cast<int>(u >> 16);  // -1 past the left edge
        const bool before = left < from.x, after = left >= last;
        x0_[static_cast<std::size_t>(i)] = std::clamp(left, from.x, last);
        wx_[static_cast<std::size_t>(i)] =
            before || after ? (before ? 256 : 0) : static_cast<std::uint16_t>((u & 0xFFFF) >> 8);
        if (before) x0_[static_cast<std::size_t>(i)] = from.x - 1;  // its right sample is the edge
        lo = std::min(lo, std::max(left, from.x));
        hi = std::max(hi, std::min(left + 1, last));
    }
    // The row blended vertically once per source column, then across per
    // output pixel: a blow-up reads each column for many pixels.
    const int span = hi - lo + 1;
    // Index 0 and index span + 1 of column_ are spare places for the edges, and 1 to span are real
    // source columns. Across can then read a sample and its right neighbour without testing for an
    // edge. In the example of two columns over four pixels, x0_ becomes 0, 1, 1, 2.
    const int base = lo - 1;  // column[-1] stands for the one left of the edge
    column_.resize(static_cast<std::size_t>(span) + 2);
    for (std::size_t i = 0; i < static_cast<std::size_t>(on.w); ++i)
        x0_[i] -= base;
    row_.resize(static_cast<std::size_t>(on.w));
    // Runs of output columns that sample something other than clear cells;
    // they change only when the rows sampled cross into other cell rows.
    runs_.clear();
    if (!clear) runs_.push_back({0, on.w});
    int runsFor = -1;  // the cell rows the runs were found for
    for (int y = on.y; y < on.y + on.h; ++y) {
        const std::int64_t v = Centre(y - to.y, to.h, from.h) - (1 << 15);
        const int top = from.y + static_cast<int>(v >> 16);
        // Past the top or bottom both rows clamp to the same edge row, so the blend returns that
        // row whatever its weight.
        const int y0 = std::clamp(top, from.y, from.y + from.h - 1);
        const int y1 = std::clamp(top + 1, from.y, from.y + from.h - 1);
        const std::uint32_t wy = top < from.y ? 256 : static_cast<std::uint32_t>((v & 0xFFFF) >> 8);
        // Both cell rows are packed into one number to compare; -1 matches none, so the first row
        // always searches. Source rows 14 and 15 share cell row 0, while 15 and 16 straddle two
        // and need new runs.
        if (clear && (y0 / kCell << 16 | y1 / kCell) != runsFor) {
            runsFor = y0 / kCell << 16 | y1 / kCell;
            FindRuns(*clear, y0 / kCell, y1 / kCell, base, span, on.w);
        }
        const std::uint32_t* l0 = src.data + static_cast<std::ptrdiff_t>(y0) * src.pitch;
        const std::uint32_t* l1 = src.data + static_cast<std::ptrdiff_t>(y1) * src.pitch;
        std::uint32_t* out = dst.data + static_cast<std::ptrdiff_t>(y) * dst.pitch + on.x;
        for (const Run& run : runs_) {
            // The source columns this run samples, blended down, then across.
            const int c0 = x0_[static_cast<std::size_t>(run.first)];
            const int c1 = x0_[static_cast<std::size_t>(run.end - 1)] + 1;
            // Left samples never decrease along the row, so the run's first and last pixels bound
            // its columns. The spare places are cut off here, as they have no source pixel to
            // read.
            const int first = std::max(c0, 1), end = std::min(c1, span) + 1;
            land_.blendDown(l0 + base + first, l1 + base + first, column_.data() + first,
                            end - first, wy);
            // The spare places repeat the blended edge, so they can be filled only after
            // blendDown.
            if (c0 == 0) column_[0] = column_[1];
            if (c1 == span + 1)
                column_[static_cast<std::size_t>(span) + 1] =
                    column_[static_cast<std::size_t>(span)];
            Across(run.first, run.end);
            Row(row_.data() + run.first, out + run.first, run.end - run.first, paint);
        }
    }
}

void SoftBlitter::FindRuns(const BlitClearCells& clear, int cellRow0, int cellRow1, int base,
                           int span, int width) {
    constexpr int kCell = BlitClearCells::kCell;
    const std::uint8_t* c0 =
        clear.clear.data() + static_cast<std::ptrdiff_t>(cellRow0) * clear.columns;
    const std::uint8_t* c1 =
        clear.clear.data() + static_cast<std::ptrdiff_t>(cellRow1) * clear.columns;
    // Column index c stands for source column clamp(c, 1, span) + base.
    auto clearAt = [&](int c) {
        const int cell = (std::clamp(c, 1, span) + base) / kCell;
        return c0[cell] && c1[cell];
    };
    runs_.clear();
    // A pixel is skipped only when its left and right samples are both clear. If pixels 3 to 5 of
    // seven are skipped, the runs are {0, 3} and {6, 7}; if all are, there are none and the row
    // draws nothing.
    for (int i = 0; i < width; ++i) {
        const int c = x0_[static_cast<std::size_t>(i)];
        if (clearAt(c) && clearAt(c + 1)) continue;
        if (!runs_.empty() && runs_.back().end == i)
            ++runs_.back().end;
        else
            runs_.push_back({i, i + 1});
    }
}

}  // namespace keyrain::platform
