#include "platform/app/startup_timeline.h"

#include <array>
#include <chrono>
#include <cstdlib>

namespace keyrain::platform {

namespace {

double SteadyNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct Origin {
    double at;
    const char* name;
};

// The parent's reading when it is one: a number no later than now and less than a minute ago.
// The process's own start is known only to the kernel's 10 ms ticks, too coarse to time a
// start-up of tens of milliseconds.
Origin FindOrigin() {
    const double loaded = SteadyNow();
    if (const char* text = std::getenv(StartupTimeline::kSpawnClockVariable)) {
        char* end = nullptr;
        const double spawned = std::strtod(text, &end);
        if (end != text && *end == '\0' && spawned <= loaded && loaded - spawned < 60)
            return {spawned, "spawn"};
    }
    return {loaded, "load"};
}

// Taken among the first static initialisers, before main.
const Origin gOrigin = FindOrigin();

std::array<StartupStep, StartupTimeline::kMaxSteps> gSteps{};
std::size_t gCount = 0;

}  // namespace

double StartupTimeline::OriginOnSteadyClock() {
    return gOrigin.at;
}

const char* StartupTimeline::OriginName() {
    return gOrigin.name;
}

void StartupTimeline::Mark(const char* name) {
    const double now = SteadyNow();
    if (gCount < gSteps.size()) gSteps[gCount++] = {name, now - gOrigin.at};
}

std::span<const StartupStep> StartupTimeline::Steps() {
    return {gSteps.data(), gCount};
}

void StartupTimeline::Clear() {
    gCount = 0;
}

}  // namespace keyrain::platform
