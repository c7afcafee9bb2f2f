/*
 * Keeps start-up marks in a fixed array shared by the whole process, each stored as seconds since
 * exec.
 */
#include "platform/app/startup_timeline.h"

#include <array>
#include <chrono>

#include "platform/app/frame_stats.h"

namespace keyrain::platform {

namespace {

std::array<StartupStep, StartupTimeline::kMaxSteps> gSteps{};
std::size_t gCount = 0;

double SteadyNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

// Found once: reading the process's start costs a file.
double StartupTimeline::ExecOnSteadyClock() {
    // With the steady clock at 500 s and 2 s gone since exec this is 498, so a mark at 501 reads
    // 3.
    static const double at = SteadyNow() - SecondsSinceExec();
    return at;
}

void StartupTimeline::Mark(const char* name) {
    // Read before ExecOnSteadyClock, whose first call reads a file; that time would otherwise
    // count towards this mark.
    const double now = SteadyNow();
    if (gCount < gSteps.size()) gSteps[gCount++] = {name, now - ExecOnSteadyClock()};
}

std::span<const StartupStep> StartupTimeline::Steps() {
    return {gSteps.data(), gCount};
}

void StartupTimeline::Clear() {
    gCount = 0;
}

}  // namespace keyrain::platform
