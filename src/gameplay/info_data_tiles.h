// One generated tile of a run and the record of a whole chart.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace keyrain {

using NoteList = std::vector<std::int32_t>;

// The tile object that shows a record refers to its two lists (never copies
// them); the record list is reserved before generation so they never move.
class InfoDataTiles {
public:
    InfoDataTiles(std::int32_t xPos_, std::int32_t yPos_, std::int32_t duration_, NoteList lstKey_,
                  NoteList lstAppear_, bool isDouble_, std::int32_t xPosDouble_, bool isLongNotes_)
        : xPos(xPos_),
          yPos(yPos_),
          duration(duration_),
          lstKey(std::move(lstKey_)),
          lstAppear(std::move(lstAppear_)),
          isDouble(isDouble_),
          xPosDouble(xPosDouble_),
          isLongNotes(isLongNotes_) {}

    std::int32_t xPos;      // lane: -270, -90, 90 or 270
    std::int32_t yPos;      // bottom edge inside the column, canvas units
    std::int32_t duration;  // height, canvas units
    NoteList lstKey;        // note numbers, chart order
    NoteList lstAppear;     // delay per note in canvas units; 0 = at the tap
    bool isDouble;
    std::int32_t xPosDouble;  // partner lane; 0 when not a double
    bool isLongNotes;
};

// A chart's tile entry as written in the file, in ticks.
struct ChartNote {
    std::int32_t id = 0;
    std::int32_t appear = 0;
    friend bool operator==(const ChartNote&, const ChartNote&) = default;
};
struct ChartEntry {
    std::int32_t start = 0;
    std::int32_t duration = 0;
    std::vector<ChartNote> notes;
    friend bool operator==(const ChartEntry&, const ChartEntry&) = default;
};

// The decoded chart file.
struct InfoDataSong {
    InfoDataSong() = default;
    InfoDataSong(std::int32_t bmp_, std::int32_t tickPerTile_, std::string author_,
                 std::vector<ChartEntry> lstTiles_)
        : bmp(bmp_),
          tickPerTile(tickPerTile_),
          author(std::move(author_)),
          lstTiles(std::move(lstTiles_)) {}

    std::int32_t bmp = 0;  // the chart's "bpm"; informational
    std::int32_t tickPerTile = 0;
    std::string author;
    std::vector<ChartEntry> lstTiles;
    friend bool operator==(const InfoDataSong&, const InfoDataSong&) = default;
};

}  // namespace keyrain
