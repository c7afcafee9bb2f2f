/*
 * Turns the player's taps into one timing offset. Start sets the click grid and forgets earlier
 * taps, Tap stores one offset per measured click, and Reading drops the outliers and averages the
 * rest. Start has to come before the taps, since each click's time is worked out from its two
 * values.
 */
#include "menu/latency_meter.h"

#include <algorithm>
#include <cmath>

namespace keyrain {

namespace {

// Sorts the range in place and needs at least one value; {1, 2, 4, 9} gives 3.
double Median(double* begin, double* end) {
    const std::size_t n = static_cast<std::size_t>(end - begin);
    std::sort(begin, end);
    return n % 2 ? begin[n / 2] : (begin[n / 2 - 1] + begin[n / 2]) / 2;
}

}  // namespace

void LatencyMeter::Start(double firstClick, double period) {
    first_ = firstClick;
    period_ = period > 0 ? period : 1;
    tapped_.fill(false);
}

int LatencyMeter::ClickAt(double time) const {
    if (time < first_) return -1;
    return std::min(kClicks, static_cast<int>(std::floor((time - first_) / period_)));
}

bool LatencyMeter::Done(double time) const {
    return time >= ClickTime(kClicks - 1) + period_ / 2;
}

bool LatencyMeter::Tap(double time) {
    const double beats = (time - first_) / period_;
    // With first_ 10 and period_ 0.5, a tap at 13.1 is 6.2 beats in, so it pairs with click 6 and
    // stores 0.1.
    const auto click = static_cast<long>(std::lround(beats));
    if (click < kCountIn + kWarmUp || click >= kClicks) return false;
    const auto i = static_cast<std::size_t>(click);
    if (tapped_[i]) return false;
    tapped_[i] = true;
    offsets_[i] = time - ClickTime(static_cast<int>(click));
    return true;
}

LatencyReading LatencyMeter::Reading() const {
    std::array<double, kClicks> kept{};
    std::size_t n = 0;
    for (std::size_t i = 0; i < kClicks; ++i)
        if (tapped_[i]) kept[n++] = offsets_[i];
    LatencyReading r;
    if (n == 0) return r;
    std::array<double, kClicks> work = kept;
    const double median = Median(work.data(), work.data() + n);
    for (std::size_t i = 0; i < n; ++i)
        work[i] = std::fabs(kept[i] - median);
    // Three median deviations (about two standard deviations of a steady hand),
    // but never tighter than 20 ms: a very steady player keeps every tap.
    const double allowed = std::max(3 * Median(work.data(), work.data() + n), 0.02);
    double sum = 0, squares = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (std::fabs(kept[i] - median) > allowed) continue;
        ++r.taps;
        sum += kept[i];
        squares += kept[i] * kept[i];
    }
    // At least one tap is left to divide by, as the smallest deviation cannot exceed the median
    // one.
    const double mean = sum / r.taps;
    r.offset = std::clamp(mean, -kLimit, kLimit);
    // Rounding can bring the variance just below zero, and its root would then be NaN.
    r.spread = std::sqrt(std::max(0.0, squares / r.taps - mean * mean));
    r.enough = r.taps >= kMinTaps;
    return r;
}

}  // namespace keyrain
