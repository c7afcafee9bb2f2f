// Chart generation of a long chart and the per-frame cost of a running song.
#include <benchmark/benchmark.h>

#include "chart/chart_reader.h"
#include "chart/tile_layout.h"
#include "gameplay/auto_play.h"
#include "long_chart.h"
#include "shell/loader.h"
#include "support/game/game_fixture.h"

namespace keyrain {
namespace {

// Decode (Base64, UTF-8, JSON), parse and lay out: what loading a song costs.
void ChartGeneration(benchmark::State& state) {
    const std::string text = testing::ChartText(100, bench::LongChart());
    platform::Random random(1);
    TileRun tiles;
    for (auto _ : state) {
        auto song = ParseChart(text);
        std::int32_t xPosOld = 0;
        TileLayout layout;
        layout.S = 320;
        GenerateTiles(song.value(), layout, xPosOld, random, tiles);
        benchmark::DoNotOptimize(tiles.front());
    }
    state.counters["tiles"] = static_cast<double>(tiles.size());
}
BENCHMARK(ChartGeneration)->Unit(benchmark::kMicrosecond);

// One frame of a song under autoplay: input, physics, managers, routines,
// tweens, particles (no drawing).
void PlayFrame(benchmark::State& state) {
    testing::GameFixture g({testing::ChartText(100, bench::LongChart())});
    g.scene.loader->LoadToPlay(0);
    g.world().CreateObject("AutoPlay").AddComponent<AutoPlay>();
    g.RunUntil([] { return SpawnNode::Get().isRunNotes; }, 3);
    g.tw.Run(2);
    for (auto _ : state)
        g.tw.Frame();
    state.counters["misses"] = GamePlayManager::Get().stats.misses;
}
BENCHMARK(PlayFrame)->Unit(benchmark::kMicrosecond)->Iterations(6000);

}  // namespace
}  // namespace keyrain
