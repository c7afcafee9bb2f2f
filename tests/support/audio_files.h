// Files and log capture for audio tests: a temporary folder (support/temp_dir.h), WAV files
// of a given length, and the log lines a test provokes.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "platform/device/log.h"
#include "support/temp_dir.h"
#include "support/wav_bytes.h"

namespace keyrain::testing {

namespace fs = std::filesystem;
using platform::Log;
using platform::LogLevel;
using platform::LogSink;

inline void WriteBytes(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A 48 kHz stereo 16-bit WAV of a quiet tone.
inline void WriteWav(const fs::path& file, double seconds) {
    const auto frames = static_cast<std::uint32_t>(seconds * 48000);
    std::vector<std::int16_t> samples;
    samples.reserve(2 * static_cast<std::size_t>(frames));
    for (std::uint32_t i = 0; i < frames; ++i) {
        const auto s = static_cast<std::int16_t>(1000 * std::sin(i * 0.0576));  // ~440 Hz
        samples.push_back(s);
        samples.push_back(s);
    }
    WriteBytes(file, WavBytes(2, samples));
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
