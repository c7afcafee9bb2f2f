// Rendered sound in floating point, before it is shaped and written out.
#pragma once

#include <cstddef>
#include <vector>

namespace keyrain::sound {

inline constexpr int kSampleRate = 48000;

struct Audio {
    int channels = 2;
    std::vector<float> samples;  // interleaved frames

    std::size_t Frames() const { return samples.size() / static_cast<std::size_t>(channels); }
    double Seconds() const { return static_cast<double>(Frames()) / kSampleRate; }
};

inline std::size_t FramesOf(double seconds) {
    return seconds <= 0.0 ? 0 : static_cast<std::size_t>(seconds * kSampleRate + 0.5);
}

}  // namespace keyrain::sound
