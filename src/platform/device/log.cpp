#include "platform/device/log.h"

#include <cstdio>
#include <mutex>

namespace keyrain::platform {

namespace {
class StderrSink final : public LogSink {
public:
    void Write(LogLevel level, std::string_view line) override {
        const char* prefix = level == LogLevel::Error  ? "error: "
                             : level == LogLevel::Warn ? "warning: "
                                                       : "";
        std::fprintf(stderr, "keyrain: %s%.*s\n", prefix, static_cast<int>(line.size()),
                     line.data());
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

void Log::Write(LogLevel level, std::string_view line) {
    std::lock_guard lock(SinkMutex());
    CurrentSink()->Write(level, line);
}

std::shared_ptr<LogSink> Log::SetSink(std::shared_ptr<LogSink> sink) {
    std::lock_guard lock(SinkMutex());
    auto old = CurrentSink();
    CurrentSink() = sink ? std::move(sink) : std::make_shared<StderrSink>();
    return old;
}

}  // namespace keyrain::platform
