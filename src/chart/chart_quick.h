// Kept beside the pull reader for the charts alone, for speed: build/bench/json_readers reads the
// shipped charts in 126 µs this way against 616 µs with the pull reader (ChartsQuickPass).
// A quick pass for charts written the plain way the game's tools write them. It reads the JSON in
// one go over the text, keeping its place in a register, and says no to anything it is not sure
// of; the checked reader (chart_reader.h) then reads the text again and names what is wrong.
#pragma once

#include <string_view>

#include "chart/info_data_tiles.h"

namespace keyrain {

// Reads chart JSON into `song` when it is plainly written: the chart, tile and note objects with
// only their own members ("bpm", "tickPerTile", "author", "tiles"; "start", "duration", "notes";
// "id", "appear"), in any order and each once, the members a chart needs all there, integers that
// fit 32 bits, an author without escapes, JSON whitespace anywhere and nothing after the chart.
// What it takes, the checked reader reads to the same chart. False for anything else, with `song`
// left in no particular state. The chart's values are not checked here (CheckChartBounds).
bool ReadPlainChart(std::string_view json, InfoDataSong& song);

}  // namespace keyrain
