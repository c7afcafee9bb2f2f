// How a row of source pixels lands on a row of the output: tinted, then
// copied, blended or added. Written once over the vector unit of the file
// that includes it: the blitter itself (SSE2 on x86) and soft_blit_avx2.cpp
// (AVX2), so the wide loops give the narrow ones' pixels bit for bit. The
// blitter takes the widest the CPU runs. Everything here but the loop tables'
// names is private to each including file.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/sdl/soft_blit.h"

#if defined(__AVX2__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace keyrain::platform {

// One width's loops, one per way of landing.
struct LandLoops {
    using RowLoop = void (*)(const std::uint32_t* src, std::uint32_t* dst, int count,
                             BlitPaint paint);
    std::array<RowLoop, 6> rows{};  // by mode, then tinted or not
    // out[i] = Lerp(a[i], b[i], w) for i < count: two rows of a stretch blended down.
    void (*blendDown)(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t* out, int count,
                      std::uint32_t w) = nullptr;
    // One pixel, already tinted, blended over count pixels of out.
    void (*blendOver)(std::uint32_t pixel, std::uint32_t* out, int count) = nullptr;

    void Row(const std::uint32_t* src, std::uint32_t* dst, int count, BlitPaint paint) const {
        const bool tinted = paint.r != 255 || paint.g != 255 || paint.b != 255;
        rows[static_cast<std::size_t>(paint.mode) * 2 + tinted](src, dst, count, paint);
    }
};

const LandLoops& OwnLandLoops();   // this build's own width
const LandLoops& WideLandLoops();  // AVX2: only on a CPU that has it
const LandLoops& LandLoopsForThisCpu();

namespace {

// x / 255, truncated, for x up to 255 * 255: no division in the loops.
inline std::uint32_t Div255(std::uint32_t x) {
    return (x + 1 + (x >> 8)) >> 8;
}

// Two channels at once, a byte in each half of a 32-bit word, each times up to 255.
inline std::uint32_t Div255Pair(std::uint32_t x) {
    return ((x + 0x00010001u + ((x >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

// a + (b - a) * w / 256 per byte, w in 0..256.
inline std::uint32_t Lerp(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
    const std::uint32_t k = 256 - w;
    const std::uint32_t rb = (((a & 0x00FF00FFu) * k + (b & 0x00FF00FFu) * w) >> 8) & 0x00FF00FFu;
    const std::uint32_t ag =
        (((a >> 8) & 0x00FF00FFu) * k + ((b >> 8) & 0x00FF00FFu) * w) & 0xFF00FF00u;
    return rb | ag;
}

// One source pixel tinted, then landed on one destination pixel.
template <BlitMode kMode, bool kTinted>
inline std::uint32_t Land(std::uint32_t s, std::uint32_t d, std::uint32_t mr, std::uint32_t mg,
                          std::uint32_t mb, std::uint32_t ma) {
    const std::uint32_t sa = Div255((s >> 24) * ma);
    std::uint32_t rb = s & 0x00FF00FFu, g = (s >> 8) & 255;
    if constexpr (kTinted) {
        rb = Div255((rb >> 16) * mr) << 16 | Div255((rb & 255) * mb);
        g = Div255(g * mg);
    }
    if constexpr (kMode == BlitMode::Copy) {
        return sa << 24 | rb | g << 8;
    } else {
        rb = Div255Pair(rb * sa);
        g = Div255(g * sa);
        const std::uint32_t drb = d & 0x00FF00FFu, dg = (d >> 8) & 255, da = d >> 24;
        if constexpr (kMode == BlitMode::Blend) {
            const std::uint32_t k = 255 - sa;
            return (sa + Div255(k * da)) << 24 | (rb + Div255Pair(k * drb)) |
                   (g + Div255(k * dg)) << 8;
        } else {
            const std::uint32_t r = std::min((rb >> 16) + (drb >> 16), 255u);
            const std::uint32_t b = std::min((rb & 255) + (drb & 255), 255u);
            return da << 24 | r << 16 | std::min(g + dg, 255u) << 8 | b;
        }
    }
}

// The few vector operations the loops use, spelt once for both widths: P is
// the intrinsics' prefix, W the whole-register suffix.
#define KEYRAIN_LAND_LANE_OPS(P, W)                                     \
    inline Lanes Load(const std::uint32_t* p) {                         \
        return P##_loadu_##W(reinterpret_cast<const Lanes*>(p));        \
    }                                                                   \
    inline void Store(std::uint32_t* p, Lanes v) {                      \
        P##_storeu_##W(reinterpret_cast<Lanes*>(p), v);                 \
    }                                                                   \
    inline Lanes Zero() {                                               \
        return P##_setzero_##W();                                       \
    }                                                                   \
    inline Lanes Each16(std::int16_t v) {                               \
        return P##_set1_epi16(v);                                       \
    }                                                                   \
    inline Lanes Each64(std::int64_t v) {                               \
        return P##_set1_epi64x(v);                                      \
    }                                                                   \
    inline Lanes Low8(Lanes a, Lanes b) {                               \
        return P##_unpacklo_epi8(a, b);                                 \
    }                                                                   \
    inline Lanes High8(Lanes a, Lanes b) {                              \
        return P##_unpackhi_epi8(a, b);                                 \
    }                                                                   \
    inline Lanes Pack(Lanes a, Lanes b) {                               \
        return P##_packus_epi16(a, b);                                  \
    }                                                                   \
    inline Lanes Mul(Lanes a, Lanes b) {                                \
        return P##_mullo_epi16(a, b);                                   \
    }                                                                   \
    inline Lanes MulHigh(Lanes a, Lanes b) {                            \
        return P##_mulhi_epu16(a, b);                                   \
    }                                                                   \
    inline Lanes Add(Lanes a, Lanes b) {                                \
        return P##_add_epi16(a, b);                                     \
    }                                                                   \
    inline Lanes Sub(Lanes a, Lanes b) {                                \
        return P##_sub_epi16(a, b);                                     \
    }                                                                   \
    inline Lanes And(Lanes a, Lanes b) {                                \
        return P##_and_##W(a, b);                                       \
    }                                                                   \
    inline Lanes AndNot(Lanes a, Lanes b) {                             \
        return P##_andnot_##W(a, b);                                    \
    }                                                                   \
    inline Lanes Or(Lanes a, Lanes b) {                                 \
        return P##_or_##W(a, b);                                        \
    }                                                                   \
    inline Lanes Shift7(Lanes a) {                                      \
        return P##_srli_epi16(a, 7);                                    \
    }                                                                   \
    inline Lanes Shift8(Lanes a) {                                      \
        return P##_srli_epi16(a, 8);                                    \
    }                                                                   \
    inline Lanes AlphaEverywhere(Lanes a) {                             \
        return P##_shufflehi_epi16(P##_shufflelo_epi16(a, 0xFF), 0xFF); \
    }

#if defined(__AVX2__)
using Lanes = __m256i;  // eight pixels, or four as 16-bit channels
constexpr int kPixels = 8;
KEYRAIN_LAND_LANE_OPS(_mm256, si256)
#define KEYRAIN_LAND_LANES 1
#elif defined(__SSE2__)
using Lanes = __m128i;  // four pixels, or two as 16-bit channels
constexpr int kPixels = 4;
KEYRAIN_LAND_LANE_OPS(_mm, si128)
#define KEYRAIN_LAND_LANES 1
#endif
#undef KEYRAIN_LAND_LANE_OPS

#if defined(KEYRAIN_LAND_LANES)
// The scalar arithmetic on whole vectors, a channel in each 16-bit lane.
inline Lanes Div255Lanes(Lanes x) {
    return Shift7(MulHigh(x, Each16(static_cast<std::int16_t>(0x8081))));
}

template <BlitMode kMode>
inline Lanes LandLanes(Lanes s, Lanes d, Lanes tint, Lanes alphaLanes) {
    s = Div255Lanes(Mul(s, tint));
    if constexpr (kMode == BlitMode::Copy) {
        return s;
    } else {
        const Lanes c255 = Each16(255);
        const Lanes a = AlphaEverywhere(s);
        // Colour times alpha; alpha kept.
        const Lanes k = Or(AndNot(alphaLanes, a), And(alphaLanes, c255));
        const Lanes p = Div255Lanes(Mul(s, k));
        if constexpr (kMode == BlitMode::Blend)
            return Add(p, Div255Lanes(Mul(d, Sub(c255, a))));
        else
            return Add(AndNot(alphaLanes, p), d);  // packing saturates
    }
}

// A pixel's four channels as 16-bit lanes, blue lowest.
inline std::int64_t ChannelLanes(std::uint32_t b, std::uint32_t g, std::uint32_t r,
                                 std::uint32_t a) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) << 48 |
                                     static_cast<std::uint64_t>(r) << 32 |
                                     static_cast<std::uint64_t>(g) << 16 | b);
}
#endif

template <BlitMode kMode, bool kTinted>
void LandRow(const std::uint32_t* __restrict src, std::uint32_t* __restrict dst, int count,
             BlitPaint p) {
    const std::uint32_t mr = p.r, mg = p.g, mb = p.b, ma = p.a;
    int i = 0;
#if defined(KEYRAIN_LAND_LANES)
    const Lanes zero = Zero();
    const Lanes tint = Each64(ChannelLanes(mb, mg, mr, ma));
    const Lanes alphaLanes = Each64(ChannelLanes(0, 0, 0, 0xFFFF));
    for (; i + kPixels <= count; i += kPixels) {
        const Lanes sv = Load(src + i), dv = Load(dst + i);
        const Lanes lo = LandLanes<kMode>(Low8(sv, zero), Low8(dv, zero), tint, alphaLanes);
        const Lanes hi = LandLanes<kMode>(High8(sv, zero), High8(dv, zero), tint, alphaLanes);
        Store(dst + i, Pack(lo, hi));
    }
#endif
    for (; i < count; ++i)
        dst[i] = Land<kMode, kTinted>(src[i], dst[i], mr, mg, mb, ma);
}

void BlendDownRow(const std::uint32_t* __restrict a, const std::uint32_t* __restrict b,
                  std::uint32_t* __restrict out, int count, std::uint32_t w) {
    int i = 0;
#if defined(KEYRAIN_LAND_LANES)
    const Lanes zero = Zero(), wb = Each16(static_cast<std::int16_t>(w));
    const Lanes wa = Each16(static_cast<std::int16_t>(256 - w));
    // Each channel's a * (256 - w) + b * w stays within 16 bits.
    for (; i + kPixels <= count; i += kPixels) {
        const Lanes av = Load(a + i), bv = Load(b + i);
        const Lanes lo = Shift8(Add(Mul(Low8(av, zero), wa), Mul(Low8(bv, zero), wb)));
        const Lanes hi = Shift8(Add(Mul(High8(av, zero), wa), Mul(High8(bv, zero), wb)));
        Store(out + i, Pack(lo, hi));
    }
#endif
    for (; i < count; ++i)
        out[i] = Lerp(a[i], b[i], w);
}

// Blending one colour over a row: its premultiplied part is the same for every pixel,
// so only the destination's share is worked out per pixel, as Land does it.
void BlendOverRow(std::uint32_t s, std::uint32_t* __restrict out, int count) {
    const std::uint32_t sa = s >> 24, k = 255 - sa;
    const std::uint32_t prb = Div255Pair((s & 0x00FF00FFu) * sa);
    const std::uint32_t pg = Div255(((s >> 8) & 255) * sa);
    int i = 0;
#if defined(KEYRAIN_LAND_LANES)
    const Lanes zero = Zero(), kv = Each16(static_cast<std::int16_t>(k));
    const Lanes p = Each64(ChannelLanes(prb & 255, pg, prb >> 16, sa));
    for (; i + kPixels <= count; i += kPixels) {
        const Lanes d = Load(out + i);
        const Lanes lo = Add(p, Div255Lanes(Mul(Low8(d, zero), kv)));
        const Lanes hi = Add(p, Div255Lanes(Mul(High8(d, zero), kv)));
        Store(out + i, Pack(lo, hi));
    }
#endif
    for (; i < count; ++i) {
        const std::uint32_t d = out[i];
        out[i] = (sa + Div255(k * (d >> 24))) << 24 | (prb + Div255Pair(k * (d & 0x00FF00FFu))) |
                 (pg + Div255(k * ((d >> 8) & 255))) << 8;
    }
}

// This width's table.
inline LandLoops MakeLandLoops() {
    LandLoops loops;
    loops.rows = {LandRow<BlitMode::Copy, false>,  LandRow<BlitMode::Copy, true>,
                  LandRow<BlitMode::Blend, false>, LandRow<BlitMode::Blend, true>,
                  LandRow<BlitMode::Add, false>,   LandRow<BlitMode::Add, true>};
    loops.blendDown = BlendDownRow;
    loops.blendOver = BlendOverRow;
    return loops;
}

}  // namespace
}  // namespace keyrain::platform
