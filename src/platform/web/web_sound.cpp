/*
 * Turns a sound file in memory into mono 16-bit samples at the rate asked for. DecodeMono picks
 * the reader by the first four bytes, FromWav and FromOgg each produce interleaved frames, and
 * both end in ToMono, which mixes the channels and converts the rate. The Vorbis header gives
 * declarations only here, as its code is compiled in stb_libraries.cpp.
 */
#include "platform/web/web_sound.h"

#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Weverything"
#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>
#pragma clang diagnostic pop

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/audio/wav_info.h"

namespace keyrain::platform {

namespace {

using Samples = Result<std::vector<std::int16_t>>;

// Interleaved frames averaged to mono, then taken to `rate` by linear steps.
std::vector<std::int16_t> ToMono(const std::int16_t* interleaved, std::size_t frames, int channels,
                                 int from, int rate) {
    std::vector<float> mono(frames);
    for (std::size_t f = 0; f < frames; ++f) {
        // An int, so loud channels don't overflow: 30000 and 20000 sum to 50000 and average 25000.
        int sum = 0;
        for (int c = 0; c < channels; ++c)
            sum +=
                interleaved[f * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)];
        mono[f] = static_cast<float>(sum) / static_cast<float>(channels);
    }
    // Source frames per output sample: 22050 to 44100 gives 0.5, so 100 frames make 200 samples.
    const double step = static_cast<double>(from) / rate;
    const auto made = static_cast<std::size_t>(std::floor(static_cast<double>(frames) / step));
    // Equal rates keep the exact count, free of the division's rounding.
    std::vector<std::int16_t> out(from == rate ? frames : made);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double at = static_cast<double>(i) * step;
        const auto k = static_cast<std::size_t>(at);
        const float t = static_cast<float>(at - static_cast<double>(k));
        // The last frame has no successor and is held. In the example, sample 199 lies at 99.5,
        // between frame 99 and a missing frame 100.
        const float a = mono[k], b = k + 1 < frames ? mono[k + 1] : a;
        out[i] =
            static_cast<std::int16_t>(std::lround(std::clamp(a + (b - a) * t, -32768.f, 32767.f)));
    }
    return out;
}

Samples FromWav(std::span<const std::uint8_t> file, int rate) {
    auto info = ReadWavInfo(file);
    if (!info) return Samples::Fail(info.error());
    const WavInfo& wav = info.value();
    if (wav.encoding != 1 || wav.bitsPerSample != 16)
        return Samples::Fail("only 16-bit PCM WAV files play here");
    // Zero channels or a zero rate would end in a division by zero in ToMono.
    if (wav.channels <= 0 || wav.sampleRate <= 0 || wav.frames == 0)
        return Samples::Fail("no samples");
    std::vector<std::int16_t> interleaved(wav.frames * static_cast<std::size_t>(wav.channels));
    // Copied rather than cast, since the data may start at an address not aligned for 16-bit
    // values.
    std::memcpy(interleaved.data(), file.data() + wav.dataOffset, interleaved.size() * 2);
    return ToMono(interleaved.data(), wav.frames, wav.channels, wav.sampleRate, rate);
}

Samples FromOgg(std::span<const std::uint8_t> file, int rate) {
    // The decoder takes its length as an int.
    if (file.size() > INT_MAX) return Samples::Fail("too large");
    int channels = 0, from = 0;
    short* decoded = nullptr;
    // Returns frames per channel, or a negative number on failure, and allocates `decoded` with
    // malloc, so both ways out free it.
    const int frames = stb_vorbis_decode_memory(file.data(), static_cast<int>(file.size()),
                                                &channels, &from, &decoded);
    if (frames <= 0 || channels <= 0 || from <= 0 || !decoded) {
        std::free(decoded);
        return Samples::Fail("not an Ogg Vorbis stream, or a damaged one");
    }
    std::vector<std::int16_t> out =
        ToMono(decoded, static_cast<std::size_t>(frames), channels, from, rate);
    std::free(decoded);
    return out;
}

}  // namespace

Result<std::vector<std::int16_t>> DecodeMono(std::span<const std::uint8_t> file, int rate) {
    // The size is tested first, so a shorter file isn't read past its end. Whatever lacks the Ogg
    // mark goes to the WAV reader, which reports what is wrong.
    if (file.size() >= 4 && std::memcmp(file.data(), "OggS", 4) == 0) return FromOgg(file, rate);
    return FromWav(file, rate);
}

}  // namespace keyrain::platform
