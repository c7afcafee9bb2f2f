// Chart layout: turns a chart's entries (ticks) into the run's tile records
// (lanes, column positions and heights in canvas units, note delays, doubles
// and long tiles).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "chart/info_data_tiles.h"
#include "platform/core/inplace_function.h"
#include "platform/core/random.h"

namespace keyrain {

// The play field's lanes, left to right: how many, how wide, and their centres (canvas units).
inline constexpr int kLaneCount = 4;
inline constexpr std::int32_t kLaneWidth = 180;
inline constexpr std::array<std::int32_t, kLaneCount> kLaneX{-270, -90, 90, 270};
static_assert(kLaneX[1] - kLaneX[0] == kLaneWidth && kLaneX[0] + kLaneX[3] == 0,
              "the lanes sit side by side, one lane width apart, around the centre");
// The tallest tile the layout takes: with the chart reader's bounds every position and height
// is then at most 2^30 canvas units.
inline constexpr std::int32_t kMaxTileHeight = 2048;

// The lane of a double and of the single tile after one, from the previous lane.
std::int32_t LaneAfterDouble(std::int32_t xPosOld);
// The partner lane of a double placed from the previous lane.
std::int32_t PartnerLaneOfDouble(std::int32_t xPosOld);

struct TileLayout {
    std::int32_t S = 0;  // tile height, canvas units
    // Called for every record made, in order (the spawner seats its pool from it).
    platform::InplaceFunction<void(const InfoDataTiles&)> onTile;
    // Called after every entry with notes with (entry index, entry count).
    platform::InplaceFunction<void(int, int)> onProgress;
};

// Lays the chart out into `out`, one record per entry with notes (emptied first, then reserved
// from the chart's counts, so neither its records nor its notes move). `xPosOld` is the lane of the
// last tile placed, carried from song to song. Needs tickPerTile > 0, 0 < S <= kMaxTileHeight and a
// chart inside the reader's bounds (kMaxChartSpan).
void GenerateTiles(const InfoDataSong& chart, const TileLayout& layout, std::int32_t& xPosOld,
                   platform::Random& random, TileRun& out);

}  // namespace keyrain
