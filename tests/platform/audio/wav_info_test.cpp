/*
 * Tests ReadWavInfo on WAV files put together in memory. Wav lays out the header and samples with
 * Put16 and Put32, and the two tests run tables of such files, one checking the counted frames and
 * offsets, the other a part of the error text.
 */
#include "platform/audio/wav_info.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace keyrain::platform {
namespace {

// Writes the low byte first, as WAV fields need, and drops anything above 16 bits.
void Put16(std::string& s, int v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& s, std::uint32_t v) {
    Put16(s, static_cast<int>(v & 0xFFFF));
    Put16(s, static_cast<int>(v >> 16));
}

// A WAV file: `tag` encoding, `dataBytes` of samples declared, `present` of them written,
// optional extra chunks before fmt (odd-sized, to test the padding rule).
std::vector<std::uint8_t> Wav(int tag, int channels, int rate, int bits, std::uint32_t dataBytes,
                              std::uint32_t present, bool extraChunk = false) {
    std::string s = "RIFF";
    Put32(s, 0);  // players ignore the RIFF size; so do we
    s += "WAVE";
    if (extraChunk) {
        s += "LIST";
        // The declared 3 bytes leave out the pad byte, so a reader has to step over 4 to find the
        // fmt chunk.
        Put32(s, 3);
        s += "abc";
        s += '\0';  // pad byte
    }
    s += "fmt ";
    Put32(s, 16);
    Put16(s, tag);
    Put16(s, channels);
    Put32(s, static_cast<std::uint32_t>(rate));
    Put32(s, static_cast<std::uint32_t>(rate * channels * bits / 8));
    Put16(s, channels * bits / 8);
    Put16(s, bits);
    s += "data";
    Put32(s, dataBytes);
    s.append(present, '\x01');
    return {s.begin(), s.end()};
}

TEST(WavInfo, CountsTheWholeFramesThatArePresent) {
    // The data offset of 44 is 12 bytes of RIFF header, 24 of fmt chunk and 8 of data header; the
    // LIST chunk adds 8 + 3 + 1 and gives 56. In the last row a frame takes 6 bytes and 305 are
    // present: 50 whole frames, with the 5 bytes left over not counted.
    const struct {
        std::vector<std::uint8_t> file;
        std::uint64_t frames;
        double seconds;
        std::size_t dataOffset;
        bool truncated;
    } cases[] = {
        {Wav(1, 2, 48000, 16, 48000 * 4, 48000 * 4), 48000, 1.0, 44, false},  // stereo 16-bit
        {Wav(1, 1, 8000, 8, 2000, 2000, true), 2000, 0.25, 56, false},        // after an odd chunk
        {Wav(3, 1, 1000, 32, 4000, 4000), 1000, 1.0, 44, false},              // float
        {Wav(1, 2, 48000, 24, 6 * 100, 6 * 50 + 5), 50, 50 / 48000.0, 44, true},  // cut short
    };
    for (const auto& c : cases) {
        auto info = ReadWavInfo(c.file);
        ASSERT_TRUE(info) << info.error();
        EXPECT_EQ(info.value().frames, c.frames);
        EXPECT_DOUBLE_EQ(info.value().seconds(), c.seconds);
        EXPECT_EQ(info.value().dataOffset, c.dataOffset);
        EXPECT_EQ(info.value().truncated, c.truncated);
    }
}

TEST(WavInfo, RefusesWhatItCannotCount) {
    std::vector<std::uint8_t> noData = Wav(1, 1, 8000, 16, 0, 0);
    noData.resize(noData.size() - 8);  // drop the data chunk header
    // The length is given because the literal contains zero bytes, where a string made from the
    // bare pointer would end.
    const std::string junk("RIFF\x10\0\0\0WAVEjunkjunk", 20);
    const struct {
        std::vector<std::uint8_t> file;
        std::string message;
    } cases[] = {
        {Wav(2, 1, 8000, 4, 100, 100), "unsupported"},  // ADPCM
        {Wav(1, 1, 8000, 12, 100, 100), "unsupported"},
        {Wav(1, 0, 8000, 16, 100, 100), "no channels"},
        {noData, "no data chunk"},
        {{junk.begin(), junk.end()}, "no fmt chunk"},
        {{'R', 'I', 'F', 'F'}, "not a RIFF"},
    };
    for (const auto& c : cases) {
        auto info = ReadWavInfo(c.file);
        ASSERT_FALSE(info) << c.message;
        EXPECT_NE(info.error().find(c.message), std::string::npos) << info.error();
    }
}

}  // namespace
}  // namespace keyrain::platform
