/*
 * Walks the chunks of a RIFF file held in memory to find its format and count its sample frames.
 * The fmt chunk must come first, as it gives the frame size by which the data chunk is divided;
 * the walk returns at the first data chunk and skips chunks it does not know. Lengths claimed by
 * the file are cut to the bytes really there before use.
 */
#include "platform/audio/wav_info.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace keyrain::platform {

namespace {

constexpr std::uint16_t kPcm = 1, kFloat = 3, kALaw = 6, kMuLaw = 7, kExtensible = 0xFFFE;

std::uint32_t U32(const std::uint8_t* p) {
    // Little-endian whatever the host: 44 AC 00 00 (hex) gives 44100. The top byte is widened
    // first so that its shift cannot reach an int's sign bit.
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t U16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

// Each accepted width is at least 8 bits, so the frame size computed later cannot be zero.
bool Supported(std::uint16_t tag, int bits) {
    switch (tag) {
        case kPcm:
            return bits == 8 || bits == 16 || bits == 24 || bits == 32;
        case kFloat:
            return bits == 32;
        case kALaw:
        case kMuLaw:
            return bits == 8;
        default:
            return false;
    }
}

}  // namespace

Result<WavInfo> ReadWavInfo(std::span<const std::uint8_t> file) {
    using R = Result<WavInfo>;
    if (file.size() < 12 || std::memcmp(file.data(), "RIFF", 4) != 0 ||
        std::memcmp(file.data() + 8, "WAVE", 4) != 0)
        return R::Fail("not a RIFF/WAVE file");
    WavInfo info;
    bool haveFormat = false;
    std::size_t at = 12;
    while (at + 8 <= file.size()) {
        const std::uint8_t* chunk = file.data() + at;
        // Held in 64 bits so that adding the pad byte to the largest 32-bit length does not wrap.
        const std::uint64_t length = U32(chunk + 4);
        const std::size_t body = at + 8;
        const std::size_t present =
            static_cast<std::size_t>(std::min<std::uint64_t>(length, file.size() - body));
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (present < 16) return R::Fail("fmt chunk too short");
            const std::uint8_t* f = file.data() + body;
            std::uint16_t tag = U16(f);
            info.channels = U16(f + 2);
            // Capped so that a huge rate does not turn negative as an int.
            info.sampleRate = static_cast<int>(std::min<std::uint32_t>(U32(f + 4), 1u << 30));
            info.bitsPerSample = U16(f + 14);
            if (tag == kExtensible) {
                if (present < 40) return R::Fail("extensible fmt chunk too short");
                tag = U16(f + 24);  // the sub-format GUID starts with the plain tag
            }
            info.encoding = tag;
            if (!Supported(tag, info.bitsPerSample))
                return R::Fail("unsupported WAV encoding " + std::to_string(tag) + " (" +
                               std::to_string(info.bitsPerSample) + " bits)");
            if (info.channels <= 0 || info.sampleRate <= 0)
                return R::Fail("no channels or no sample rate");
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) return R::Fail("data chunk before the fmt chunk");
            // 16-bit stereo takes 4 bytes a frame, so 1003 bytes present count as 250 frames and
            // the partial one is dropped.
            const std::uint64_t frameBytes =
                static_cast<std::uint64_t>(info.bitsPerSample / 8) * info.channels;
            info.frames = present / frameBytes;
            info.dataOffset = body;
            info.truncated = present < length;
            return info;
        }
        // A 5-byte chunk whose body is at 20 puts the next header at 26. The step stops at the end
        // of the file, so `at` never passes it and the subtractions from file.size() cannot
        // underflow.
        at = body + static_cast<std::size_t>(std::min<std::uint64_t>(
                        length + (length & 1), file.size() - body));  // chunks are padded to even
    }
    return R::Fail(haveFormat ? "no data chunk" : "no fmt chunk");
}

}  // namespace keyrain::platform
