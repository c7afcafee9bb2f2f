#include "support/wav_reader.h"

#include <fstream>
#include <string_view>

namespace keyrain::testing {

namespace {

std::uint32_t Le(const std::vector<unsigned char>& bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | bytes[at + static_cast<std::size_t>(i)];
    return value;
}

bool TagAt(const std::vector<unsigned char>& bytes, std::size_t at, std::string_view tag) {
    return at + 4 <= bytes.size() &&
           std::string_view(reinterpret_cast<const char*>(&bytes[at]), 4) == tag;
}

}  // namespace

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
    if (!TagAt(bytes, 0, "RIFF") || !TagAt(bytes, 8, "WAVE")) {
        error = path.string() + ": not a RIFF WAVE file";
        return std::nullopt;
    }
    Wav wav;
    bool haveFormat = false;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::size_t size = Le(bytes, at + 4, 4);
        const std::size_t body = at + 8;
        if (size > bytes.size() - body) {
            error = path.string() + ": a chunk runs past the end of the file";
            return std::nullopt;
        }
        if (TagAt(bytes, at, "fmt ") && size >= 16) {
            if (Le(bytes, body, 2) != 1) {
                error = path.string() + ": not PCM";
                return std::nullopt;
            }
            wav.channels = static_cast<int>(Le(bytes, body + 2, 2));
            wav.sampleRate = static_cast<int>(Le(bytes, body + 4, 4));
            wav.bitsPerSample = static_cast<int>(Le(bytes, body + 14, 2));
            haveFormat = true;
        } else if (TagAt(bytes, at, "data")) {
            if (!haveFormat || wav.bitsPerSample != 16 || wav.channels < 1) {
                error = path.string() + ": data before a 16-bit PCM format";
                return std::nullopt;
            }
            wav.samples.resize(size / 2);
            const unsigned char* data = bytes.data() + body;
            for (std::int16_t& sample : wav.samples) {
                sample = static_cast<std::int16_t>(data[0] | (data[1] << 8));
                data += 2;
            }
            return wav;
        }
        at = body + size + (size & 1);  // chunks are padded to even sizes
    }
    error = path.string() + ": no data chunk";
    return std::nullopt;
}

}  // namespace keyrain::testing
