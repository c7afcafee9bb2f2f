/*
 * Builds a complete WAV file in memory, a 44-byte header followed by the samples, and then puts it
 * on disk in two steps: write a temporary file, rename it over the target. The Put helpers append
 * to one byte buffer, so the order of the calls is the layout of the file.
 */
#include "wav_file.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace keyrain::sound {

namespace {

void PutU16(std::vector<char>& out, std::uint32_t value) {
    // Low byte first, as WAV requires, whatever the byte order of the machine.
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

void PutU32(std::vector<char>& out, std::uint32_t value) {
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

void PutTag(std::vector<char>& out, const char (&tag)[5]) {
    out.insert(out.end(), tag, tag + 4);
}

}  // namespace

void WriteWav(const std::filesystem::path& path, const Audio& audio) {
    constexpr std::uint32_t kBytesPerSample = 2;
    const auto channels = static_cast<std::uint32_t>(audio.channels);
    const std::uint64_t dataBytes = audio.samples.size() * kBytesPerSample;
    // The size fields hold 32 bits, and this bound leaves room for the 36 header bytes added
    // below.
    if (dataBytes > 0xFFFFFF00u) throw std::runtime_error(path.string() + ": too long for WAV");

    std::vector<char> bytes;
    bytes.reserve(44 + dataBytes);
    PutTag(bytes, "RIFF");
    // Counts what follows the first 8 bytes: 1000 mono samples take 2000 bytes and give 2036.
    PutU32(bytes, static_cast<std::uint32_t>(36 + dataBytes));
    PutTag(bytes, "WAVE");
    PutTag(bytes, "fmt ");
    PutU32(bytes, 16);
    PutU16(bytes, 1);  // PCM
    PutU16(bytes, channels);
    PutU32(bytes, kSampleRate);
    PutU32(bytes, kSampleRate * channels * kBytesPerSample);
    PutU16(bytes, channels * kBytesPerSample);
    PutU16(bytes, 16);
    PutTag(bytes, "data");
    PutU32(bytes, static_cast<std::uint32_t>(dataBytes));
    for (float s : audio.samples) {
        // Without the clamp, a sample of 1.01 would become 33095 and wrap to a negative value in
        // 16 bits. Full scale maps to 32767 and -32767.
        const long value = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        PutU16(bytes, static_cast<std::uint32_t>(static_cast<std::uint16_t>(value)));
    }

    std::filesystem::path part = path;
    part += ".part";
    {
        std::ofstream file(part, std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the buffer, so a full disk may only show up here; the check has to
        // follow it.
        file.close();
        if (!file) {
            std::error_code ignored;
            std::filesystem::remove(part, ignored);
            throw std::runtime_error(path.string() + ": cannot write the file");
        }
    }
    std::error_code error;
    std::filesystem::rename(part, path, error);
    if (error) {
        // Copied first, because the remove call overwrites `error`.
        const std::string reason = error.message();
        std::filesystem::remove(part, error);
        throw std::runtime_error(path.string() + ": cannot move the file into place: " + reason);
    }
}

}  // namespace keyrain::sound
