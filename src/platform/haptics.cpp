/*
 * Looks for a game controller with rumble on the first pulse and sends this and later pulses to
 * it; the search runs once per object, whatever it finds.
 */
#include "platform/haptics.h"

#include <SDL.h>

namespace keyrain::platform {

SdlHaptics::~SdlHaptics() {
    if (controller_) SDL_GameControllerClose(static_cast<SDL_GameController*>(controller_));
}

void SdlHaptics::Pulse() {
    if (!tried_) {
        tried_ = true;
        if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0 && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (!SDL_IsGameController(i)) continue;
            SDL_GameController* c = SDL_GameControllerOpen(i);
            if (c && SDL_GameControllerHasRumble(c)) {
                controller_ = c;
                break;
            }
            // Closed at once, so the destructor has only the chosen controller to close.
            if (c) SDL_GameControllerClose(c);
        }
    }
    // Runs for 40 milliseconds.
    if (controller_)
        SDL_GameControllerRumble(static_cast<SDL_GameController*>(controller_), 0xC000, 0xFFFF, 40);
}

}  // namespace keyrain::platform
