// A chart as the game lays it out, by the game's own layout (chart/tile_layout.h): one
// record per tile with notes, in canvas units. The converter's report and the tests judge
// charts by this view; lanes are drawn from a fixed seed.
#pragma once

#include <vector>

#include "chart/info_data_tiles.h"
#include "midi/chart.h"

namespace keyrain::chart {

inline constexpr int kGameTileHeight = 320;

TileRun ViewAsGame(const Chart& chart, int tileHeight = kGameTileHeight);

}  // namespace keyrain::chart
