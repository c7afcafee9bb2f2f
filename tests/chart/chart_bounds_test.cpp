// Charts at and past the reader's bounds: past them the chart is refused with a message naming
// the value; at them it is laid out exactly, in any tile height the layout takes.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "chart/chart_reader.h"
#include "chart/tile_layout.h"
#include "platform/text/codec.h"

namespace keyrain {
namespace {

constexpr std::int32_t kInt32Max = std::numeric_limits<std::int32_t>::max();

// Builds the JSON of one tile with a single note of id 60. The parameters are 64-bit, so a case
// can pass a sum such as span * 100 + 1 with no narrowing on the way.
std::string Tile(std::int64_t start, std::int64_t duration, std::int64_t appear = 0) {
    return R"({"start":)" + std::to_string(start) + R"(,"duration":)" + std::to_string(duration) +
           R"(,"notes":[{"id":60,"appear":)" + std::to_string(appear) + "}]}";
}

// `tiles` holds the tiles' JSON already joined with commas. The result is Base64, so each case
// goes through decoding as well.
std::string Chart(std::int64_t tickPerTile, const std::string& tiles) {
    return platform::EncodeBase64(R"({"bpm":120,"tickPerTile":)" + std::to_string(tickPerTile) +
                                  R"(,"author":"a","tiles":[)" + tiles + "]}");
}

// What a case that is read expects of its first tile, in canvas units but for the flag. The lane
// is not part of it.
struct Laid {
    std::int32_t yPos, duration;
    bool isLong;
    std::int32_t appear;  // the delay of the tile's note
};

// Each case is parsed, then either its message is checked or the chart is laid out at the greatest
// tile height, where the products of ticks and height grow largest.
TEST(ChartBounds, ExtremeChartsAreRefusedOrLaidOutExactly) {
    constexpr std::int64_t span = kMaxChartSpan;  // the last tick, in tiles
    constexpr std::int32_t S = kMaxTileHeight;
    constexpr std::int32_t gap = kMaxChartGap;
    // S is 2048 here, as 524288 * 2048 = 1 << 30. The messages below spell out 524288 and 256 as
    // text, so a changed bound stops the build here instead of failing case by case.
    static_assert(span * S == 1 << 30 && gap == 256, "the cases below are worked for these bounds");
    struct Case {
        const char* what;
        std::string chart;
        const char* error;          // the message, or null when the chart is read
        std::optional<Laid> first;  // the first tile as laid out with S = kMaxTileHeight
    };
    // Accepted cases turn ticks into canvas units as ticks * S / tickPerTile. For the tile cut at
    // the last start, the start is 524288 - 256 + 1 = 524033 and the next start is 255 tiles
    // later, so its length is 255 * 2048 = 522240 and its yPos is that much below 1 << 30. With
    // the coarsest ticks, 2147483647 ticks are one tile, so yPos and length both come to 2048.
    const Case cases[] = {
        {"a duration that would wrap to a short tile",
         Chart(1, Tile(0, kInt32Max)),
         "tiles[0]: member \"duration\": 2147483647 is out of range; ticks run from 0 to 524288 "
         "(524288 tiles of 1)",
         {}},
        {"a start past the end",
         Chart(100, Tile(span * 100 + 1, 100)),
         "tiles[0]: member \"start\": 52428801 is out of range; ticks run from 0 to 52428800 "
         "(524288 tiles of 100)",
         {}},
        {"a negative start",
         Chart(100, Tile(0, 100) + "," + Tile(-1, 100)),
         "tiles[1]: member \"start\": -1 is out of range",
         {}},
        {"a negative duration",
         Chart(100, Tile(0, -100)),
         "tiles[0]: member \"duration\": -100 is out of range",
         {}},
        {"an appear past the end",
         Chart(1, Tile(0, 1, span + 1)),
         "tiles[0].notes[0]: member \"appear\": 524289 is out of range",
         {}},
        {"starts all equal",
         Chart(100, Tile(0, 100) + "," + Tile(0, 100)),
         "tiles[1]: member \"start\": 0 is not after the start of tiles[0] (0)",
         {}},
        {"starts reversed",
         Chart(100, Tile(200, 100) + "," + Tile(100, 100)),
         "tiles[1]: member \"start\": 100 is not after the start of tiles[0] (200)",
         {}},
        {"starts less than half a tile apart",
         Chart(100, Tile(0, 100) + "," + Tile(49, 100)),
         "tiles[1]: member \"start\": 49 is less than half a tile after the start of tiles[0] (0)",
         {}},
        {"starts half a tile apart", Chart(100, Tile(0, 100) + "," + Tile(50, 100)), nullptr,
         Laid{0, S, false, 0}},
        {"a silence longer than the gap",
         Chart(100, Tile(0, 100) + "," + Tile(gap * 100 + 1, 100)),
         "tiles[1]: member \"start\": 25601 is more than 256 tiles after the start of tiles[0] "
         "(0)",
         {}},
        {"a hold longer than the gap",
         Chart(100, Tile(0, gap * 100 + 1)),
         "tiles[0]: member \"duration\": 25601 is longer than 256 tiles of 100",
         {}},
        {"the longest silence and hold", Chart(1, Tile(0, 1) + "," + Tile(gap, gap)), nullptr,
         Laid{0, S, false, 0}},
        {"the last start and the longest tile", Chart(1, Tile(span, gap)), nullptr,
         Laid{1 << 30, gap * S, true, 0}},
        {"the longest tile cut at the last start",
         Chart(1, Tile(span - gap + 1, gap) + "," + Tile(span, 1)), nullptr,
         Laid{(1 << 30) - (gap - 1) * S, (gap - 1) * S, true, 0}},
        {"the longest delay", Chart(1, Tile(0, 1, span)), nullptr, Laid{0, S, false, 1 << 30}},
        {"the coarsest ticks", Chart(kInt32Max, Tile(kInt32Max, kInt32Max)), nullptr,
         Laid{S, S, false, 0}},
    };
    for (const Case& c : cases) {
        auto song = ParseChart(c.chart);
        if (c.error) {
            ASSERT_FALSE(song) << c.what;
            // rfind with position 0 matches only at the start of the message, so a case may give
            // just its beginning, as "-1 is out of range" does.
            EXPECT_EQ(song.error().rfind(c.error, 0), 0u) << c.what << ": " << song.error();
            // A refused case has an empty `first`, which must not be dereferenced below.
            continue;
        }
        ASSERT_TRUE(song) << c.what << ": " << song.error();
        TileLayout layout;
        layout.S = S;
        std::int32_t xPosOld = 0;
        platform::Random random(1);
        TileRun tiles;
        GenerateTiles(song.value(), layout, xPosOld, random, tiles);
        ASSERT_FALSE(tiles.empty()) << c.what;
        EXPECT_EQ(tiles[0].yPos, c.first->yPos) << c.what;
        EXPECT_EQ(tiles[0].duration, c.first->duration) << c.what;
        EXPECT_EQ(tiles[0].isLongNotes, c.first->isLong) << c.what;
        // Tile writes one note, so the list must hold exactly one delay.
        EXPECT_EQ(std::vector<std::int32_t>(tiles[0].lstAppear.begin(), tiles[0].lstAppear.end()),
                  std::vector<std::int32_t>{c.first->appear})
            << c.what;
    }
}

// One entry more than a chart may hold is refused before any of it is laid out.
TEST(ChartBounds, TooManyTilesAreRefused) {
    std::string tiles;
    // The loop includes kMaxChartTiles itself, which gives 65537 tiles. They all start at 0, which
    // alone would be refused as not after the tile before, so the message expected below also
    // shows that the count is checked first.
    for (std::size_t i = 0; i <= kMaxChartTiles; ++i)
        tiles += (i ? "," : "") + Tile(0, 1);
    auto song = ParseChart(Chart(1, tiles));
    ASSERT_FALSE(song);
    EXPECT_EQ(song.error(), "member \"tiles\": more than 65536 tiles");
}

}  // namespace
}  // namespace keyrain
