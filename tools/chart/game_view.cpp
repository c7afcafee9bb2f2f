/*
 * Scales a chart's ticks to canvas units in two passes. The first makes a view of each tile that
 * has notes. The second cuts long tiles and marks doubles, and waits until the list is complete
 * because it looks at the following view's start.
 */
#include "chart/game_view.h"

#include <algorithm>

namespace keyrain::chart {

std::vector<TileView> ViewAsGame(const Chart& chart, int tileHeight) {
    const int S = tileHeight;
    const long long T = chart.tickPerTile > 0 ? chart.tickPerTile : 1;
    const float f = static_cast<float>(S) / static_cast<float>(T);
    auto units = [f](int tick) { return static_cast<int>(f * static_cast<float>(tick)); };

    std::vector<TileView> views;
    for (const Tile& tile : chart.tiles) {
        if (tile.notes.empty()) continue;  // the game makes no tile of it
        TileView v;
        v.startU = units(tile.start);
        v.durU = static_cast<int>(tile.duration * static_cast<long long>(S) / T);
        v.isLong = v.durU > S + 5;
        for (const ChartNote& n : tile.notes) {
            const int appearU = units(n.appear);
            const int offset = appearU > v.startU ? appearU - v.startU : appearU;
            // An appear of 0 gives offset 0 and leaves no delay.
            if (offset > 4) v.delays.push_back(offset);
        }
        views.push_back(std::move(v));
    }
    for (std::size_t i = 0; i < views.size(); ++i) {
        TileView& v = views[i];
        // This can also lengthen a tile: with S = 320, start 0, length 600 and the next at 640,
        // 600 exceeds 560 and becomes 640.
        if (v.isLong && i + 1 < views.size() && v.startU + v.durU > views[i + 1].startU - S / 4) {
            v.durU = views[i + 1].startU - v.startU;
        }
        v.isDouble = !v.isLong && !v.delays.empty() && v.delays.front() <= S / 2 &&
                     std::all_of(v.delays.begin(), v.delays.end(),
                                 [&](int d) { return d == v.delays.front(); });
    }
    return views;
}

}  // namespace keyrain::chart
