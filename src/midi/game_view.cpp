/*
 * Runs GenerateTiles over a chart with a fresh layout, a start position of 0 and a newly
 * constructed random source.
 */
#include "midi/game_view.h"

#include "chart/tile_layout.h"
#include "platform/core/random.h"

namespace keyrain::chart {

TileRun ViewAsGame(const Chart& chart, int tileHeight) {
    TileLayout layout;
    layout.S = tileHeight;
    std::int32_t xPosOld = 0;
    platform::Random random;
    TileRun tiles;
    GenerateTiles(chart, layout, xPosOld, random, tiles);
    return tiles;
}

}  // namespace keyrain::chart
