// A tiny line log. Any thread may log (the ad network's thread does); the
// sink is guarded by a mutex, which is fine: logging is never per frame.
#pragma once

#include <memory>
#include <string>
#include <string_view>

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
