// Sums of stored counts (coins, stars) that stay inside 32 bits: a tampered
// store can hold any value, and a wrapped balance would turn a fortune into a
// debt.
#pragma once

#include <cstdint>
#include <limits>

namespace keyrain {

constexpr std::int32_t ClampToInt32(std::int64_t v) {
    constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(v < lo ? lo : v > hi ? hi : v);
}

constexpr std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b) {
    return ClampToInt32(static_cast<std::int64_t>(a) + b);
}

}  // namespace keyrain
