/*
 * Each finite offset is counted in one of 1001 slots a millisecond wide, while the sum keeps it
 * unrounded. The median and histogram read the slots and the mean reads the sum, so a press at 900
 * ms counts as 500 in the first two but as 900 in the mean.
 */
#include "play_ui/tap_offsets.h"

#include <algorithm>
#include <cmath>

namespace keyrain {

namespace {
int RoundedMs(double ms) {
    const double r =
        std::round(std::clamp(ms, -double{TapOffsets::kMaxMs}, double{TapOffsets::kMaxMs}));
    return static_cast<int>(r);
}
}  // namespace

void TapOffsets::Clear() {
    perMs_.fill(0);
    count_ = 0;
    sum_ = 0;
}

void TapOffsets::Add(double ms) {
    if (!std::isfinite(ms)) return;
    const int place = RoundedMs(ms) + kMaxMs;  // 0 .. 2 * kMaxMs
    ++perMs_[static_cast<std::size_t>(place)];
    ++count_;
    sum_ += ms;
}

double TapOffsets::Mean() const {
    return count_ > 0 ? sum_ / count_ : 0;
}

int TapOffsets::P50() const {
    if (count_ == 0) return 0;
    const std::int32_t middle = (count_ + 1) / 2;  // 1-based rank of the median
    std::int32_t seen = 0;
    for (std::size_t i = 0; i < perMs_.size(); ++i) {
        seen += perMs_[i];
        if (seen >= middle) return static_cast<int>(i) - kMaxMs;
    }
    return kMaxMs;
}

std::size_t TapOffsets::BinOf(int ms) {
    // Bin kBins / 2 covers [-kBinMs / 2, kBinMs / 2); floor division keeps early bins even.
    const int shifted = ms + kBinMs / 2;
    // At -11 ms shifted is -1, which floors to -1 and gives bin 4. Plain integer division would
    // give 0, putting it in middle bin 5 and making that bin too wide.
    const int bin =
        (shifted >= 0 ? shifted / kBinMs : -((-shifted + kBinMs - 1) / kBinMs)) + kBins / 2;
    return static_cast<std::size_t>(std::clamp(bin, 0, kBins - 1));
}

TapOffsets::Counts TapOffsets::Histogram() const {
    Counts counts{};
    for (std::size_t i = 0; i < perMs_.size(); ++i)
        counts[BinOf(static_cast<int>(i) - kMaxMs)] += perMs_[i];
    return counts;
}

}  // namespace keyrain
