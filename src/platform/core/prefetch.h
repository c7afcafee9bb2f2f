// Asking the memory for what a loop will read a few steps on, so that cold
// objects at the start of a frame are waited for together, not one by one.
#pragma once

#include <cstddef>

namespace keyrain::platform {

inline constexpr std::size_t kCacheLine = 64;

// The first `lines` cache lines from `at`. A hint only: any address is fine,
// null included, and nothing is read.
inline void Prefetch(const void* at, std::size_t lines = 1) {
    const char* p = static_cast<const char*>(at);
    for (std::size_t i = 0; i < lines; ++i)
        __builtin_prefetch(p + i * kCacheLine);
}

}  // namespace keyrain::platform
