// The logic part of a frame in the real paced loop: the game in a window (the
// dummy video driver, the real mixer on the dummy audio driver) at 540 x 960,
// one song played by autoplay, the loop sleeping between frames as a real
// window does, so each frame starts with caches gone cold. The logic is the
// frame's events and the world's step (input, every behaviour, routine and
// tween, the play field, the interface); drawing and presenting are left out.
// Reports its p50, p99 and maximum in µs over the running song's frames.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "gameplay/spawn_node.h"
#include "platform/app/app.h"
#include "platform/app/frame_stats.h"
#include "shell/game_main.h"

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
    const std::string dataDir = dir.string();
    platform::FrameStats logic(0.5e-6);
    for (auto _ : state) {
        logic.Clear();
        std::vector<std::string> args{"keyrain",    "--autoplay", "--song",         song,
                                      "--size",     "540x960",    "--seconds",      seconds,
                                      "--data-dir", dataDir,      "--house-ad-url", "none"};
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        platform::FrameStats* out = &logic;
        RunGame(static_cast<int>(argv.size()), argv.data(), [out](platform::App& app) {
            app.SetFrameHook([out, &app] {
                if (const SpawnNode* s = SpawnNode::TryGet(); s && s->isRunNotes)
                    out->Add(app.logicStats().last());
            });
        });
    }
    std::filesystem::remove_all(dir);
    state.counters["frames"] = static_cast<double>(logic.count());
    state.counters["logic_p50_us"] = logic.Percentile(0.50) * 1e6;
    state.counters["logic_p99_us"] = logic.Percentile(0.99) * 1e6;
    state.counters["logic_max_us"] = logic.max() * 1e6;
}
// Song 18 over its first 40 seconds: dense enough to keep every tile,
// effect and tween of a song busy.
BENCHMARK(BM_PacedLogic)
    ->Args({18, 40})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace keyrain
