// Loading a song on the game's own path: the tile column reads the chart's file, decodes and
// parses it, lays out its tiles, seats its pool and reports progress to the loading panel.
// Reports the time and the heap allocations (counted by replacing the global operator new) of one
// load of a 2,000-tile chart.
#include <benchmark/benchmark.h>

#include "long_chart.h"
#include "support/alloc_counter.h"
#include "support/game/game_fixture.h"

namespace keyrain {
namespace {

void SongChartLoad(benchmark::State& state) {
    testing::GameFixture g({testing::ChartText(100, bench::LongChart())});
    if (!g.LoadSong(0)) {
        state.SkipWithError("the song did not load");
        return;
    }
    SpawnNode& column = SpawnNode::Get();
    long allocations = 0;
    for (auto _ : state) {
        const long before = testing::NewCount();
        column.SpawnLevel(0);
        allocations += testing::NewCount() - before;
    }
    if (!column.isLoadDone) state.SkipWithError(column.loadError().c_str());
    state.counters["tiles"] = static_cast<double>(column.lstTiles.size());
    state.counters["allocs"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(SongChartLoad)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace keyrain
