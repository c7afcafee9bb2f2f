/*
 * Advances one 64-bit linear congruential state and scrambles its old value into 32 output bits.
 * The integer, float and circle draws all go through NextU32, so the order and number of draws
 * decide what follows.
 */
#include "platform/core/random.h"

namespace keyrain::platform {

void Random::Seed(std::uint64_t seed) {
    state_ = 0;
    inc_ = (seed << 1u) | 1u;
    NextU32();
    state_ += seed ^ 0xda3e39cb94b95bdbULL;
    NextU32();
}

std::uint32_t Random::NextU32() {
    const std::uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<std::uint32_t>(old >> 59u);
    // The mask turns the left shift into 0 when rot is 0; a shift by 32 would be undefined.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - min);
    // Rejection keeps every value equally likely.
    const std::uint32_t threshold = (0u - span) % span;
    for (;;) {
        const std::uint32_t r = NextU32();
        // For span 10 the threshold is 6: dropping 0 to 5 leaves a multiple of 10 values, so no
        // remainder is favoured.
        if (r >= threshold) return static_cast<int>(static_cast<std::int64_t>(min) + r % span);
    }
}

float Random::Value() {
    return static_cast<float>(NextU32() >> 8) * (1.0f / 16777216.0f);
}

float Random::Range(float min, float max) {
    const float t = static_cast<float>(NextU32() >> 8) * (1.0f / 16777215.0f);  // [0, 1]
    return min + (max - min) * t;
}

Random::Point Random::InsideUnitCircle() {
    for (;;) {
        const float x = Value() * 2 - 1, y = Value() * 2 - 1;
        if (x * x + y * y <= 1) return {x, y};
    }
}

}  // namespace keyrain::platform
