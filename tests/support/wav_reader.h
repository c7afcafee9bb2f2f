// Reads the 16-bit PCM WAV files the build renders, for tests that check them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace keyrain::testing {

struct Wav {
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    std::vector<std::int16_t> samples;  // interleaved frames

    std::size_t Frames() const {
        return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
    }
    double Seconds() const {
        return sampleRate > 0 ? static_cast<double>(Frames()) / sampleRate : 0.0;
    }
};

// nullopt, with the reason in `error`, for a missing file or anything but 16-bit PCM WAV.
std::optional<Wav> ReadWav(const std::filesystem::path& path, std::string& error);

}  // namespace keyrain::testing
