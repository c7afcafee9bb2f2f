// Files and log capture for audio tests: a temporary folder, WAV files of a
// given length, and the log lines a test provokes.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <utility>

#include "platform/device/log.h"

namespace keyrain::testing {

namespace fs = std::filesystem;
using platform::Log;
using platform::LogLevel;
using platform::LogSink;

// A folder of its own under the system temp folder, removed afterwards.
class TempDir {
public:
    TempDir() {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = fs::temp_directory_path() /
                ("keyrain_audio_" + std::string(test->name()) + "_" + std::to_string(::getpid()));
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

inline void WriteBytes(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A 48 kHz stereo 16-bit WAV of a quiet tone.
inline void WriteWav(const fs::path& file, double seconds) {
    const std::uint32_t frames = static_cast<std::uint32_t>(seconds * 48000);
    const std::uint32_t dataBytes = frames * 4;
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
    u16(2);
    u32(48000);
    u32(48000 * 4);
    u16(4);
    u16(16);
    out += "data";
    u32(dataBytes);
    for (std::uint32_t i = 0; i < frames; ++i) {
        const auto s = static_cast<std::int16_t>(1000 * std::sin(i * 0.0576));  // ~440 Hz
        u16(static_cast<std::uint16_t>(s));
        u16(static_cast<std::uint16_t>(s));
    }
    WriteBytes(file, out);
}

// Keeps the lines logged while it is installed.
class CapturedLog {
public:
    CapturedLog() : sink_(std::make_shared<Sink>()) { previous_ = Log::SetSink(sink_); }
    ~CapturedLog() { Log::SetSink(previous_); }
    std::string Take() { return std::exchange(sink_->text, {}); }

private:
    struct Sink : LogSink {
        std::string text;
        void Write(LogLevel, std::string_view line) override { text.append(line).append("\n"); }
    };
    std::shared_ptr<Sink> sink_;
    std::shared_ptr<LogSink> previous_;
};

// A world whose sources play through a recording backend.
}  // namespace keyrain::testing
