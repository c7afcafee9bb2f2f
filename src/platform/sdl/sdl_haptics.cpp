#include "platform/sdl/sdl_haptics.h"

#include <SDL.h>

#include <string>
#include <utility>

#include "platform/device/log.h"

namespace keyrain::platform {

namespace {
constexpr Uint32 kSubsystems = SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC;
// A rigid impact is crisp: the small fast motor at full, the heavy one at half.
constexpr Uint16 kLowMotor = 0x8000;
constexpr Uint16 kHighMotor = 0xFFFF;
}  // namespace

SdlHaptics::~SdlHaptics() {
    if (subsystems_ != Subsystems::Up) return;
    // After SDL_Quit the devices are already gone, and so are the subsystems.
    if (SDL_WasInit(kSubsystems) != kSubsystems) return;
    CloseDevice();
    SDL_QuitSubSystem(kSubsystems);
}

void SdlHaptics::Pulse() {
    if (!Ready()) return;
    if (controller_ && SDL_GameControllerRumble(controller_, kLowMotor, kHighMotor, kPulseMs) == 0)
        return;
    if (haptic_ && SDL_HapticRumblePlay(haptic_, 1.0f, kPulseMs) == 0) return;
    // The device went away mid-game: let go of it and look again next time.
    CloseDevice();
    devicesSeen_ = {-1, -1};
}

bool SdlHaptics::Ready() {
    if (subsystems_ == Subsystems::NotStarted) {
        // Reference-counted by SDL: safe whether or not the app started SDL.
        if (SDL_InitSubSystem(kSubsystems) == 0) {
            subsystems_ = Subsystems::Up;
        } else {
            subsystems_ = Subsystems::Unavailable;
            Log::Info(std::string("haptics: none (") + SDL_GetError() + ")");
        }
    }
    if (subsystems_ != Subsystems::Up) return false;
    if (controller_ && !SDL_GameControllerGetAttached(controller_)) CloseDevice();
    // SDL keeps its device lists current as the app pumps events, and counting
    // is cheap; opening is not, so it happens only when a count changes.
    const std::pair<int, int> devices{SDL_NumJoysticks(), SDL_NumHaptics()};
    if (!controller_ && !haptic_ && devices != devicesSeen_) {
        devicesSeen_ = devices;
        OpenDevice();
    }
    return controller_ || haptic_;
}

void SdlHaptics::OpenDevice() {
    for (int i = 0; i < SDL_NumJoysticks() && !controller_; ++i) {
        if (!SDL_IsGameController(i)) continue;
        controller_ = SDL_GameControllerOpen(i);
        if (controller_ && !SDL_GameControllerHasRumble(controller_)) {
            SDL_GameControllerClose(controller_);
            controller_ = nullptr;
        }
    }
    for (int i = 0; i < SDL_NumHaptics() && !controller_ && !haptic_; ++i) {
        haptic_ = SDL_HapticOpen(i);
        if (haptic_ && (SDL_HapticRumbleSupported(haptic_) != SDL_TRUE ||
                        SDL_HapticRumbleInit(haptic_) != 0)) {
            SDL_HapticClose(haptic_);
            haptic_ = nullptr;
        }
    }
}

void SdlHaptics::CloseDevice() {
    if (controller_) SDL_GameControllerClose(controller_);
    if (haptic_) SDL_HapticClose(haptic_);
    controller_ = nullptr;
    haptic_ = nullptr;
}

}  // namespace keyrain::platform
