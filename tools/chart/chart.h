// The chart the game plays: tiles in playing order, each with the notes it sounds.
// Stored as Base64 of UTF-8 JSON.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace keyrain::chart {

inline constexpr int kLowestNote = 21;    // A0
inline constexpr int kHighestNote = 107;  // B7

struct ChartNote {
    int id = 60;     // MIDI note number
    int appear = 0;  // 0: sounds at the tap; otherwise the absolute tick, after the tile's start
    friend bool operator==(const ChartNote&, const ChartNote&) = default;
};

struct Tile {
    int start = 0;
    int duration = 0;
    std::vector<ChartNote> notes;
    friend bool operator==(const Tile&, const Tile&) = default;
};

struct Chart {
    int bpm = 120;  // informational
    int tickPerTile = 1;
    std::string author;
    std::vector<Tile> tiles;
    friend bool operator==(const Chart&, const Chart&) = default;
};

// Compact JSON, or with one tile per line for people to read.
std::string ChartToJson(const Chart& chart, bool readable = false);
// Throws Error when the text is not JSON of the chart's shape.
Chart ChartFromJson(std::string_view json);

std::string EncodeChart(const Chart& chart);
Chart DecodeChart(std::string_view base64);

// Throws Error naming the first tile that breaks what the game relies on: a positive tile
// length, tiles with notes in the piano's range, starts at least one tile apart, long tiles
// ending by the next start, and delayed notes after their tile's start.
void CheckChart(const Chart& chart);

}  // namespace keyrain::chart
