// The chart the game plays, in the game's own model (gameplay/info_data_tiles.h): tiles in
// playing order, each with the notes it sounds. Stored as Base64 of UTF-8 JSON; read back by
// the game's own chart reader.
#pragma once

#include <string>
#include <string_view>

#include "chart/info_data_tiles.h"

namespace keyrain::chart {

using keyrain::ChartNote;
using keyrain::ChartNotes;
using Tile = keyrain::ChartEntry;
using Chart = keyrain::InfoDataSong;

inline constexpr int kLowestNote = 21;    // A0
inline constexpr int kHighestNote = 107;  // B7

// Compact JSON, or with one tile per line for people to read.
std::string ChartToJson(const Chart& chart, bool readable = false);

std::string EncodeChart(const Chart& chart);
// Reads chart text as the game does; throws Error with the game's message when it cannot.
Chart DecodeChart(std::string_view base64);

// Throws Error naming the first tile that breaks what the game relies on: a positive tile
// length, tiles with notes in the piano's range, starts at least one tile apart, long tiles
// ending by the next start, delayed notes after their tile's start, and the reader's bounds.
void CheckChart(const Chart& chart);

}  // namespace keyrain::chart
