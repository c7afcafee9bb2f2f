// The logic part of a frame in the real paced loop: the game in a window (the
// dummy video driver, the real mixer on the dummy audio driver) at 540 x 960,
// one song played by autoplay, the loop sleeping between frames as a real
// window does, so each frame starts with caches gone cold. The logic is the
// frame's events and the world's step (input, every behaviour, routine and
// tween, the play field, the interface); drawing and presenting are left out.
// Reports its p50, p99 and maximum in µs over the running song's frames. The
// second run times the step's parts too (a clock read each, so its total is
// a little higher) and reports each part's p50, and the events' (the frame's
// logic less its step).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/game_main.h"
#include "gameplay/spawn_node.h"
#include "platform/app/app.h"
#include "platform/app/frame_stats.h"

namespace keyrain {
namespace {

void BM_PacedLogic(benchmark::State& state) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::string song = std::to_string(state.range(0));
    const std::string seconds = std::to_string(state.range(1));
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("keyrain-logic-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // A windowed run keeps a log in the state folder: the benchmark's stays in its own folder.
    ::setenv("XDG_STATE_HOME", dir.c_str(), 1);
    const std::string dataDir = dir.string();
    const bool parts = state.range(2) != 0;
    platform::FrameStats logic(0.5e-6);
    // Finer bins: most parts take well under a microsecond.
    std::vector<platform::FrameStats> partStats(platform::kStepParts + 1,
                                                platform::FrameStats(0.05e-6));
    for (auto _ : state) {
        logic.Clear();
        for (platform::FrameStats& p : partStats)
            p.Clear();
        std::vector<std::string> args{"keyrain",    "--autoplay", "--song",         song,
                                      "--size",     "540x960",    "--seconds",      seconds,
                                      "--data-dir", dataDir,      "--house-ad-url", "none"};
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        platform::FrameStats* out = &logic;
        std::vector<platform::FrameStats>* outParts = parts ? &partStats : nullptr;
        RunGame(static_cast<int>(argv.size()), argv.data(), [out, outParts](platform::App& app) {
            app.world().TimeSteps(outParts != nullptr);
            app.SetFrameHook([out, outParts, &app] {
                const SpawnNode* s = SpawnNode::TryGet();
                if (!s || !s->isRunNotes) return;
                const double total = app.logicStats().last();
                out->Add(total);
                if (!outParts) return;
                double step = 0;
                for (std::size_t i = 0; i < platform::kStepParts; ++i) {
                    const double took = app.world().lastStepSeconds()[i];
                    (*outParts)[i].Add(took);
                    step += took;
                }
                outParts->back().Add(std::max(0.0, total - step));
            });
        });
    }
    std::filesystem::remove_all(dir);
    state.counters["frames"] = static_cast<double>(logic.count());
    state.counters["logic_p50_us"] = logic.Percentile(0.50) * 1e6;
    state.counters["logic_p99_us"] = logic.Percentile(0.99) * 1e6;
    state.counters["logic_max_us"] = logic.max() * 1e6;
    if (!parts) return;
    for (std::size_t i = 0; i < platform::kStepParts; ++i)
        state.counters[std::string(platform::StepPartName(static_cast<platform::StepPart>(i))) +
                       "_p50_us"] = partStats[i].Percentile(0.50) * 1e6;
    state.counters["events_p50_us"] = partStats.back().Percentile(0.50) * 1e6;
}
// Song 18 over its first 40 seconds: dense enough to keep every tile,
// effect and tween of a song busy; then again with its parts timed.
BENCHMARK(BM_PacedLogic)
    ->Args({18, 40, 0})
    ->Args({18, 40, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace keyrain
