// Frame times of a run, kept as a histogram so a frame costs no allocation
// and a song of any length fits in the same space: kBins bins (10 µs each by
// default, so up to 250 ms), slower frames in the last bin (their true maximum
// is kept apart). Finer bins suit shorter times (the logic part of a frame).
#pragma once

#include <array>
#include <cstdint>

namespace keyrain::platform {

class FrameStats {
public:
    static constexpr double kBinSeconds = 10e-6;
    static constexpr int kBins = 25000;

    FrameStats() = default;
    explicit FrameStats(double binSeconds) : binSeconds_(binSeconds) {}

    void Add(double seconds);
    void Clear() { *this = FrameStats{binSeconds_}; }

    std::uint64_t count() const { return count_; }
    // The smallest time at or below which a share `p` (0..1) of the frames fall,
    // to the bin's upper edge; 0 with no frames.
    double Percentile(double p) const;
    double max() const { return max_; }
    // The time last added; 0 with no frames.
    double last() const { return last_; }

private:
    double binSeconds_ = kBinSeconds;
    std::array<std::uint32_t, kBins> bins_{};
    std::uint64_t count_ = 0;
    double max_ = 0;
    double last_ = 0;
};

// The most memory the process has held resident so far, in MB (10^6 bytes); 0 where unknown.
double PeakMemoryMB();

}  // namespace keyrain::platform
