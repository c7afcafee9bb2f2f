/*
 * Loads a file into memory, has the engine's parser locate the samples, then turns the byte pairs
 * into signed 16-bit values. Checks run before decoding, and each failed one fills `error` with
 * the path and a reason and returns nullopt.
 */
#include "support/wav_reader.h"

#include <fstream>
#include <string_view>

#include "platform/audio/wav_info.h"

namespace keyrain::testing {

std::optional<Wav> ReadWav(const std::filesystem::path& path, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = path.string() + ": missing";
        return std::nullopt;
    }
    std::error_code sizeError;
    std::vector<unsigned char> bytes(std::filesystem::file_size(path, sizeError));
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (sizeError || !file) {
        error = path.string() + ": cannot read";
        return std::nullopt;
    }
    // The chunks are walked by the engine's own reader; only the samples are decoded here.
    auto read = platform::ReadWavInfo(bytes);
    if (!read) {
        error = path.string() + ": " + read.error();
        return std::nullopt;
    }
    const platform::WavInfo& info = read.value();
    // The decoding loop advances a raw pointer with no bounds check, so a chunk that promises more
    // bytes than the file holds has to be refused first.
    if (info.truncated) {
        error = path.string() + ": the data chunk runs past the end of the file";
        return std::nullopt;
    }
    if (info.encoding != 1 || info.bitsPerSample != 16) {
        error = path.string() + ": not 16-bit PCM";
        return std::nullopt;
    }
    Wav wav;
    wav.channels = info.channels;
    wav.sampleRate = info.sampleRate;
    wav.bitsPerSample = info.bitsPerSample;
    wav.samples.resize(static_cast<std::size_t>(info.frames) *
                       static_cast<std::size_t>(wav.channels));
    const unsigned char* data = bytes.data() + info.dataOffset;
    for (std::int16_t& sample : wav.samples) {
        // Low byte first; the cast restores the sign. Bytes 34 12 (hex) give 0x1234, and FF FF
        // gives 65535, which becomes -1.
        sample = static_cast<std::int16_t>(data[0] | (data[1] << 8));
        data += 2;
    }
    return wav;
}

}  // namespace keyrain::testing
