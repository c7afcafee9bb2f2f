// The haptic service: a short rigid-impact pulse, globally switchable (the
// vibration setting). A device without a rumble motor does nothing. Main
// thread only; a pulse allocates nothing.
#pragma once

#include <utility>
#include <vector>

#include "platform/core/inplace_function.h"

struct _SDL_GameController;
struct _SDL_Haptic;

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

// Rumble through a game controller that has it, else through any SDL haptic
// device. Nothing is touched until the first pulse: that pulse starts SDL's
// controller and haptic subsystems (SDL itself need not be up) and they are
// released again on destruction. Devices plugged in later are found too.
class SdlHaptics final : public Haptics {
public:
    SdlHaptics() = default;
    ~SdlHaptics() override;
    SdlHaptics(const SdlHaptics&) = delete;
    SdlHaptics& operator=(const SdlHaptics&) = delete;

    static constexpr int kPulseMs = 30;

protected:
    void Pulse() override;

private:
    bool Ready();
    void OpenDevice();
    void CloseDevice();

    enum class Subsystems { NotStarted, Up, Unavailable };
    Subsystems subsystems_ = Subsystems::NotStarted;
    std::pair<int, int> devicesSeen_{-1, -1};  // joysticks, haptics: looked for again on a change
    _SDL_GameController* controller_ = nullptr;
    _SDL_Haptic* haptic_ = nullptr;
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
