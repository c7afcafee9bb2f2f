// What the recording backend needs of a WAV file: how long it sounds. Only
// the header is read into meaning; the samples are counted, not decoded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/core/result.h"

namespace keyrain::platform {

struct WavInfo {
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    std::uint16_t encoding = 0;  // the format tag (1: integer PCM), unwrapped if extensible
    std::uint64_t frames = 0;    // whole sample frames present in the data chunk
    std::size_t dataOffset = 0;  // where the data chunk's samples start in the file
    bool truncated = false;      // the data chunk says it is longer than the file

    double seconds() const { return sampleRate > 0 ? static_cast<double>(frames) / sampleRate : 0; }
};

// Reads a RIFF/WAVE file's bytes: integer PCM of 8, 16, 24 or 32 bits, 32-bit
// float, A-law or mu-law, plain or in the extensible layout. A data chunk cut
// short counts the whole frames that are there, as a player would play them.
// Fails, saying why, on anything else (no fmt or data chunk, other encodings).
Result<WavInfo> ReadWavInfo(std::span<const std::uint8_t> file);

}  // namespace keyrain::platform
