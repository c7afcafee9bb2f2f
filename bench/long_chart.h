// The long chart the benchmarks load: 2,000 tiles of singles with accompaniment, doubles and long
// tiles.
#pragma once

#include <vector>

#include "support/game/game_fixture.h"

namespace keyrain::bench {

inline std::vector<testing::TestTile> LongChart() {
    std::vector<testing::TestTile> tiles;
    int t = 0;
    for (int i = 0; i < 2000; ++i) {
        const int duration = i % 9 == 4 ? 300 : 100;
        if (i % 6 == 2)
            tiles.push_back({t, duration, {{60, 0}, {64, t + 25}}});
        else
            tiles.push_back({t, duration, {{60 + i % 24, 0}, {48, t + 50}, {55, t + 50}}});
        t += duration;
    }
    return tiles;
}

}  // namespace keyrain::bench
