// The haptic service: a short rigid-impact pulse, globally switchable (the
// vibration setting). A device without a rumble motor does nothing. Main
// thread only; a pulse allocates nothing. The backend supplies the real one.
#pragma once

#include <utility>
#include <vector>

#include "platform/core/inplace_function.h"

namespace keyrain::platform {

class Haptics {
public:
    virtual ~Haptics() = default;
    // A short, strong pulse; never a fallback to a long plain vibration.
    // Switched off, nothing happens (not even opening a device).
    void RigidImpact() {
        if (enabled_) Pulse();
    }
    void SetEnabled(bool on) { enabled_ = on; }
    bool IsEnabled() const { return enabled_; }

protected:
    virtual void Pulse() = 0;

private:
    bool enabled_ = true;
};

// Counts pulses, for tests and headless runs; with a clock, also when they were.
class RecordingHaptics final : public Haptics {
public:
    RecordingHaptics() = default;
    explicit RecordingHaptics(InplaceFunction<double()> now) : now_(std::move(now)) {}

    int pulses() const { return pulses_; }
    const std::vector<double>& times() const { return times_; }

protected:
    void Pulse() override {
        ++pulses_;
        if (now_) times_.push_back(now_());
    }

private:
    int pulses_ = 0;
    InplaceFunction<double()> now_;
    std::vector<double> times_;
};

}  // namespace keyrain::platform
