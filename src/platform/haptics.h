// The haptic service: a short rigid-impact pulse, globally switchable (the
// vibration setting). A device without a rumble motor does nothing.
#pragma once

#include <cstdint>

namespace keyrain::platform {

class Haptics {
public:
    virtual ~Haptics() = default;
    // A short, strong pulse; never a fallback to a long plain vibration.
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

// Rumble through the first game controller that has it (SDL), opened lazily.
class SdlHaptics final : public Haptics {
public:
    ~SdlHaptics() override;

protected:
    void Pulse() override;

private:
    bool tried_ = false;
    void* controller_ = nullptr;  // SDL_GameController
};

// Counts pulses, for tests and headless runs.
class RecordingHaptics final : public Haptics {
public:
    int pulses() const { return pulses_; }

protected:
    void Pulse() override { ++pulses_; }

private:
    int pulses_ = 0;
};

}  // namespace keyrain::platform
