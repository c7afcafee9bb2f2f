// A tiny line log. Any thread may log (the ad network's thread does); the
// sink is guarded by a mutex, which is fine: logging is never per frame.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/result.h"

namespace keyrain::platform {

enum class LogLevel { Info, Warn, Error };

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(LogLevel level, std::string_view line) = 0;
};

// A line as it is logged: control characters (an escape, a newline, a NUL) written as \n, \t
// or \xNN, so outside text in a line cannot drive the terminal or forge a line.
std::string EscapeControls(std::string_view line);

// A sink that writes every line to standard error and, with the time, to `file`. Once the file
// would pass maxBytes it is kept as FILE.1 (replacing the one before) and a new one is begun.
// The folders it makes are 0700 and the file 0600; it refuses a symbolic link or anything but
// a regular file in the file's place, so a planted link cannot make it write elsewhere.
Result<std::shared_ptr<LogSink>> OpenFileLogSink(const std::filesystem::path& file,
                                                 std::uintmax_t maxBytes = 1U << 20U);

class Log {
public:
    static void Info(std::string_view line) { Write(LogLevel::Info, line); }
    static void Warn(std::string_view line) { Write(LogLevel::Warn, line); }
    static void Error(std::string_view line) { Write(LogLevel::Error, line); }
    static void Write(LogLevel level, std::string_view line);

    // Replaces the sink (null restores the standard-error sink); returns the old one.
    static std::shared_ptr<LogSink> SetSink(std::shared_ptr<LogSink> sink);
};

}  // namespace keyrain::platform
