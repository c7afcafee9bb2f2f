// A world driven by the fixed 1/60 s clock, for deterministic tests.
#pragma once

#include <cmath>

#include "platform/core/clock.h"
#include "platform/core/random.h"
#include "platform/core/world.h"

namespace keyrain::testing {

struct TestWorld {
    TestWorld() { world.services().random = &random; }

    platform::Random random;  // the game's generator, at its default seed
    platform::World world;
    platform::FixedClock clock;

    void Frame() { world.Step(clock.NextFrame()); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            Frame();
    }
    // Steps whole frames until at least `seconds` of simulated time have passed.
    void Run(double seconds) {
        const double end = world.time() + seconds - 1e-6;
        while (world.time() < end)
            Frame();
    }
};

}  // namespace keyrain::testing
