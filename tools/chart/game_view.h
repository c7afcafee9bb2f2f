// How the game lays a chart out, in canvas units: tile heights, long tiles, note delays and
// the doubles it makes. The converter's report and the tests judge charts by this view.
#pragma once

#include <vector>

#include "chart/chart.h"

namespace keyrain::chart {

inline constexpr int kGameTileHeight = 320;

struct TileView {
    int startU = 0;
    int durU = 0;  // after a long tile is cut at the next tile
    bool isLong = false;
    bool isDouble = false;
    std::vector<int> delays;  // of the delayed notes, in canvas units
};

std::vector<TileView> ViewAsGame(const Chart& chart, int tileHeight = kGameTileHeight);

}  // namespace keyrain::chart
