#include "platform/app/frame_stats.h"

#include <sys/resource.h>

#include <algorithm>
#include <cmath>

namespace keyrain::platform {

void FrameStats::Add(double seconds) {
    if (!(seconds >= 0)) seconds = 0;  // NaN and clock hiccups count as instant
    const double bin = std::floor(seconds / binSeconds_);
    ++bins_[static_cast<std::size_t>(std::min(bin, static_cast<double>(kBins - 1)))];
    ++count_;
    max_ = std::max(max_, seconds);
    last_ = seconds;
}

double FrameStats::Percentile(double p) const {
    if (count_ == 0) return 0;
    p = std::clamp(p, 0.0, 1.0);
    // The rank of the frame asked for, counted from 1: p = 0.5 of 10 frames is the 5th.
    const auto rank = std::max<std::uint64_t>(
        1, static_cast<std::uint64_t>(std::ceil(p * static_cast<double>(count_))));
    std::uint64_t seen = 0;
    for (int i = 0; i + 1 < kBins; ++i) {
        seen += bins_[static_cast<std::size_t>(i)];
        if (seen >= rank) return std::min(max_, (i + 1) * binSeconds_);
    }
    return max_;  // in the last bin, which has no upper edge
}

double PeakMemoryMB() {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
    return static_cast<double>(usage.ru_maxrss) * 1024.0 / 1e6;  // ru_maxrss is in KiB
}

}  // namespace keyrain::platform
