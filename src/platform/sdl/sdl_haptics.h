// Haptics on SDL: a game controller's rumble, or any haptic device's.
#pragma once

#include <utility>

#include "platform/device/haptics.h"

struct _SDL_GameController;
struct _SDL_Haptic;

namespace keyrain::platform {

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

}  // namespace keyrain::platform
