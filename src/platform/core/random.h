// Seeded uniform random numbers (PCG32): the same seed gives the same run.
// The game's generator is a service (world.services().random), seeded by the app.
#pragma once

#include <cstdint>

namespace keyrain::platform {

class Random {
public:
    explicit Random(std::uint64_t seed = 0x853c49e6748fea9bULL) { Seed(seed); }

    void Seed(std::uint64_t seed);
    std::uint32_t NextU32();
    // Uniform in [min, maxExclusive), unbiased; min when the range is empty.
    int Range(int min, int maxExclusive);
    // Uniform in [min, max].
    float Range(float min, float max);
    // Uniform in [0, 1).
    float Value();
    struct Point {
        float x, y;
    };
    // Uniform inside the unit circle.
    Point InsideUnitCircle();

    // The generator's whole state, so a draw can be repeated later from the same point.
    struct State {
        std::uint64_t state = 0, inc = 0;
    };
    State state() const { return {state_, inc_}; }
    void SetState(State s) {
        state_ = s.state;
        inc_ = s.inc | 1u;  // the stream increment is always odd
    }

private:
    std::uint64_t state_ = 0;
    std::uint64_t inc_ = 0;
};

}  // namespace keyrain::platform
