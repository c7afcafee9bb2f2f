// Named moments of the start-up, in seconds since the process began: where the
// time to the first frame goes (the run's report and the start-up benchmark
// show them). Main thread only; a fixed list, so a mark never allocates.
#pragma once

#include <cstddef>
#include <span>

namespace keyrain::platform {

struct StartupStep {
    const char* name;  // a string literal
    double seconds;    // since the origin
};

class StartupTimeline {
public:
    static constexpr std::size_t kMaxSteps = 48;
    // A parent that spawns the game may put its steady-clock reading at the spawn (seconds, as
    // std::chrono::steady_clock counts them) in this variable: start-up is then timed from there.
    static constexpr const char* kSpawnClockVariable = "KEYRAIN_SPAWN_CLOCK";

    // Records `name` now; marks past kMaxSteps are dropped.
    static void Mark(const char* name);
    static std::span<const StartupStep> Steps();
    // Forgets the marks (a new run in the same process).
    static void Clear();
    // The steady clock's reading (std::chrono::steady_clock, in seconds) where start-up is timed
    // from: a step's seconds plus this is the reading at the step, which another process can
    // compare with its own.
    static double OriginOnSteadyClock();
    // What the origin is: "spawn" (the parent's reading) or "load" (the program's first static
    // initialisers, after the dynamic loader: precise, but without the loader's own time).
    static const char* OriginName();
};

}  // namespace keyrain::platform
