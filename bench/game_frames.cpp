// The real game at 540 x 960 on the software renderer, headless (dummy video
// driver, offscreen device, fixed 1/60 s steps, every frame drawn): one whole
// song played by autoplay, with every background change it brings. Reports
// the p50, p99 and maximum frame time (logic and drawing) of the running
// song, the heap allocations per frame counted through malloc (so SDL's too)
// and the process's peak memory: at the first frame, when the song starts
// (its chart, theme and notes loaded) and over the whole song.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/game_main.h"
#include "gameplay/spawn_node.h"
#include "platform/app/app.h"
#include "platform/app/frame_stats.h"
#include "support/alloc_counter.h"

namespace keyrain {
namespace {

struct SongFrames {
    platform::FrameStats times;
    long mallocs = 0;
    long allocatingFrames = 0;
    double firstFrameMB = 0, songStartMB = 0;
};

void BM_GameSong(benchmark::State& state) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    const std::string song = std::to_string(state.range(0));
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("keyrain-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string dataDir = dir.string(), report = (dir / "report.json").string();
    SongFrames frames;
    for (auto _ : state) {
        frames = {};
        std::vector<std::string> args{"keyrain", "--headless", "--autoplay", "--song",
                                      song,      "--size",     "540x960",    "--report",
                                      report,    "--data-dir", dataDir};
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        SongFrames* out = &frames;
        const int code =
            RunGame(static_cast<int>(argv.size()), argv.data(), [out](platform::App& app) {
                // Headless steps do not sleep, so the time between two hooks is one frame's work.
                struct Timer {
                    SongFrames* out;
                    std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
                    long mallocs = testing::MallocCount();
                    void operator()() {
                        const auto now = std::chrono::steady_clock::now();
                        const long m = testing::MallocCount();
                        if (out->firstFrameMB == 0) out->firstFrameMB = platform::PeakMemoryMB();
                        if (const SpawnNode* s = SpawnNode::TryGet(); s && s->isRunNotes) {
                            if (out->songStartMB == 0) out->songStartMB = platform::PeakMemoryMB();
                            out->times.Add(std::chrono::duration<double>(now - last).count());
                            out->mallocs += m - mallocs;
                            out->allocatingFrames += m != mallocs;
                        }
                        last = now;
                        mallocs = m;
                    }
                };
                app.SetFrameHook(Timer{out});
            });
        if (code != 0) state.SkipWithError("the song did not run to its results");
    }
    std::filesystem::remove_all(dir);
    const double n = static_cast<double>(frames.times.count());
    state.counters["frames"] = n;
    state.counters["p50_ms"] = frames.times.Percentile(0.50) * 1e3;
    state.counters["p99_ms"] = frames.times.Percentile(0.99) * 1e3;
    state.counters["max_ms"] = frames.times.max() * 1e3;
    state.counters["mallocs/frame"] = n > 0 ? static_cast<double>(frames.mallocs) / n : 0;
    state.counters["allocating_frames"] = static_cast<double>(frames.allocatingFrames);
    state.counters["peak_first_frame_MB"] = frames.firstFrameMB;
    state.counters["peak_song_start_MB"] = frames.songStartMB;
    state.counters["peak_MB"] = platform::PeakMemoryMB();
}
// Song 18 (Canon in D) is one of the longest, so it reaches every background stage.
BENCHMARK(BM_GameSong)
    ->Arg(18)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace
}  // namespace keyrain
