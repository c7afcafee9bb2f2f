// The bytes of a 48 kHz 16-bit PCM WAV file, for tests and benchmarks that
// need a sound on disk.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace keyrain::testing {

// `samples` interleaved, `channels` of them per frame.
inline std::string WavBytes(std::uint16_t channels, std::span<const std::int16_t> samples) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::string out;
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<char>(v >> (8 * i) & 0xff));
    };
    auto u16 = [&](std::uint16_t v) {
        out.push_back(static_cast<char>(v & 0xff));
        out.push_back(static_cast<char>(v >> 8));
    };
    out += "RIFF";
    u32(36 + dataBytes);
    out += "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(channels);
    u32(48000);
    u32(48000u * 2u * channels);
    u16(static_cast<std::uint16_t>(2 * channels));
    u16(16);
    out += "data";
    u32(dataBytes);
    for (std::int16_t s : samples)
        u16(static_cast<std::uint16_t>(s));
    return out;
}

}  // namespace keyrain::testing
