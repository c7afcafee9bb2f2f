#include "platform/sdl/sdl_haptics.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace keyrain::platform {
namespace {

TEST(Haptics, SdlBackendStartsOnlyWhenPulsingAndLeavesSdlAsItFoundIt) {
    constexpr Uint32 kUsed = SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC;
    if (SDL_WasInit(kUsed) != 0)
        GTEST_SKIP() << "an earlier test left SDL's controller subsystems up";
    {
        SdlHaptics h;
        h.SetEnabled(false);
        h.RigidImpact();
        EXPECT_EQ(SDL_WasInit(kUsed), 0u) << "switched off touches nothing";
        h.SetEnabled(true);
        h.RigidImpact();  // with no controller or motor: nothing, safely
        h.RigidImpact();
    }
    EXPECT_EQ(SDL_WasInit(kUsed), 0u) << "subsystems released";
    {
        SdlHaptics h;
        h.RigidImpact();
        SDL_QuitSubSystem(kUsed);  // the app shutting SDL down first must not break the destructor
    }
}

}  // namespace
}  // namespace keyrain::platform
