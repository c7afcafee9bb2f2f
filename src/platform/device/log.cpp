#include "platform/device/log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "platform/core/program_name.h"

namespace keyrain::platform {

namespace {
class StderrSink final : public LogSink {
public:
    void Write(LogLevel level, std::string_view line) override {
        const char* prefix = level == LogLevel::Error  ? "error: "
                             : level == LogLevel::Warn ? "warning: "
                                                       : "";
        const std::string_view program = ProgramName();
        std::fprintf(stderr, "%.*s: %s%.*s\n", static_cast<int>(program.size()), program.data(),
                     prefix, static_cast<int>(line.size()), line.data());
    }
};

std::mutex& SinkMutex() {
    static std::mutex m;
    return m;
}
std::shared_ptr<LogSink>& CurrentSink() {
    static std::shared_ptr<LogSink> sink = std::make_shared<StderrSink>();
    return sink;
}
}  // namespace

std::string EscapeControls(std::string_view line) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(line.size() + 8);
    for (char ch : line) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c != 0x7F) {
            out += ch;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

void Log::Write(LogLevel level, std::string_view line) {
    // Lines carry outside text (song names, file names): a raw escape byte must never reach a
    // terminal.
    const bool plain = std::none_of(line.begin(), line.end(), [](char ch) {
        const auto c = static_cast<unsigned char>(ch);
        return c < 0x20 || c == 0x7F;
    });
    std::lock_guard lock(SinkMutex());
    if (plain)
        CurrentSink()->Write(level, line);
    else
        CurrentSink()->Write(level, EscapeControls(line));
}

std::shared_ptr<LogSink> Log::SetSink(std::shared_ptr<LogSink> sink) {
    std::lock_guard lock(SinkMutex());
    auto old = CurrentSink();
    CurrentSink() = sink ? std::move(sink) : std::make_shared<StderrSink>();
    return old;
}

}  // namespace keyrain::platform
