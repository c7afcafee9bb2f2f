// The tap-along test's arithmetic: clicks every `period` seconds from the
// first, taps paired with their nearest click, and the offset the taps keep
// from the clicks. Clock-free: both come in as seconds on one clock.
//
// The first clicks count in and their taps are not measured, nor are the
// first few taps after that (the player is still finding the beat). A tap
// farther from the beat's median than the spread allows (a missed beat, a
// double tap) is left out, and a result needs enough taps that stayed.
#pragma once

#include <array>
#include <cstddef>

namespace keyrain {

struct LatencyReading {
    int taps = 0;         // measured taps that stayed after the outliers went
    double offset = 0;    // seconds the taps came after their clicks (mean of those that stayed)
    double spread = 0;    // their standard deviation, seconds
    bool enough = false;  // at least kMinTaps stayed
};

class LatencyMeter {
public:
    static constexpr int kCountIn = 4;
    static constexpr int kMeasured = 16;
    static constexpr int kClicks = kCountIn + kMeasured;
    static constexpr int kWarmUp = 2;  // measured clicks whose taps are ignored
    static constexpr int kMinTaps = 8;
    // An offset beyond this is a misunderstanding, not a device: it is clamped.
    static constexpr double kLimit = 0.25;

    void Start(double firstClick, double period);
    // Pairs the tap with its nearest click; one tap a click counts (the first).
    // False when it is not measured (count-in, warm-up, outside the test, a second tap).
    bool Tap(double time);
    // Which click the clock has reached: -1 before the first; kClicks once all have sounded.
    int ClickAt(double time) const;
    // The test's taps are in: half a period after the last click.
    bool Done(double time) const;
    double ClickTime(int click) const { return first_ + click * period_; }
    LatencyReading Reading() const;

private:
    double first_ = 0;
    double period_ = 1;
    std::array<double, kClicks> offsets_{};
    std::array<bool, kClicks> tapped_{};
};

}  // namespace keyrain
