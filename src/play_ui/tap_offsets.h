// How early or late the run's rated presses came, in ms from each tile's Perfect
// point (early negative): counted into fixed arrays, so a press costs no allocation,
// and read back as a mean, a median and a coarse early/late histogram.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace keyrain {

class TapOffsets {
public:
    // Offsets beyond this many ms count at the edge (a far Cool is still late).
    static constexpr int kMaxMs = 500;
    // The histogram: kBins bins of kBinMs, the middle one centred on 0; the outer bins also
    // take everything beyond them.
    static constexpr int kBins = 11;
    static constexpr int kBinMs = 20;
    using Counts = std::array<std::int32_t, kBins>;

    void Clear();
    void Add(double ms);

    std::int32_t count() const { return count_; }
    // 0 with no press.
    double Mean() const;
    // The middle press's offset (the earlier of the two middle ones for an even count), to the
    // ms; 0 with no press.
    int P50() const;
    Counts Histogram() const;
    // The bin an offset falls in.
    static std::size_t BinOf(int ms);

private:
    std::array<std::int32_t, 2 * kMaxMs + 1> perMs_{};
    std::int32_t count_ = 0;
    double sum_ = 0;
};

}  // namespace keyrain
