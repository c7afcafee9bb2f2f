// Named moments of the start-up, in seconds since exec: where the time to the
// first frame goes (the run's report and the start-up benchmark show them).
// Main thread only; a fixed list, so a mark never allocates.
#pragma once

#include <cstddef>
#include <span>

namespace keyrain::platform {

struct StartupStep {
    const char* name;  // a string literal
    double seconds;    // since exec
};

class StartupTimeline {
public:
    static constexpr std::size_t kMaxSteps = 48;

    // Records `name` now; marks past kMaxSteps are dropped.
    static void Mark(const char* name);
    static std::span<const StartupStep> Steps();
    // Forgets the marks (a new run in the same process).
    static void Clear();
    // The steady clock's reading (std::chrono::steady_clock, in seconds) at exec: a step's
    // seconds plus this is the reading at the step, which another process can compare with its
    // own (the start-up benchmark times the game from its spawn).
    static double ExecOnSteadyClock();
};

}  // namespace keyrain::platform
