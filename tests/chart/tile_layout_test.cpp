/*
 * Lays out short charts with GenerateTiles and checks positions, lengths, delays, lanes and
 * progress reports against numbers worked by hand. Entries go straight into an InfoDataSong, past
 * the chart reader, so a test can use a tick length the reader would refuse. The Layout helper
 * fixes the random seed and returns the tiles; the caller's lane variable goes in as the previous
 * lane and comes out as the last one used.
 */
#include "chart/tile_layout.h"

#include <gtest/gtest.h>

#include <set>
#include <span>
#include <string>
#include <vector>

namespace keyrain {
namespace {

ChartEntry Entry(std::int32_t start, std::int32_t duration, ChartNotes notes) {
    return {start, duration, std::move(notes)};
}

using NoteList = std::vector<std::int32_t>;

NoteList Notes(std::span<const std::int32_t> list) {
    return {list.begin(), list.end()};
}

// S is the tile height in canvas units and T the ticks per tile. `progress`, when given, collects
// the pairs of entry index and entry count as they are reported.
TileRun Layout(std::vector<ChartEntry> entries, std::int32_t S, std::int32_t T,
               std::int32_t& xPosOld, std::vector<std::pair<int, int>>* progress = nullptr) {
    InfoDataSong song(120, T, "test", std::move(entries));
    platform::Random random(7);
    TileLayout layout;
    layout.S = S;
    if (progress) layout.onProgress = [progress](int k, int n) { progress->emplace_back(k, n); };
    TileRun out;
    GenerateTiles(song, layout, xPosOld, random, out);
    return out;
}

// A tile height or tick length the layout cannot use stops it, in every build type, rather
// than laying out tiles of no height or dividing by zero.
TEST(TileLayoutDeathTest, ATileHeightOrTickOutOfRangeStops) {
    // The first three put S at zero, below it and just past the maximum; the last two do the same
    // for T at its lower end. The message names the tile height in all five, so c.S is expected
    // even when T is at fault.
    const struct {
        std::int32_t S, T;
    } cases[] = {{0, 240}, {-480, 240}, {kMaxTileHeight + 1, 240}, {480, 0}, {480, -1}};
    for (const auto& c : cases) {
        std::int32_t xPosOld = 90;
        EXPECT_DEATH(Layout({Entry(0, 240, {{60, 0}})}, c.S, c.T, xPosOld),
                     "GenerateTiles: the tile height " + std::to_string(c.S))
            << c.S << ", " << c.T;
    }
    std::int32_t xPosOld = 90;
    EXPECT_EQ(Layout({Entry(0, 240, {{60, 0}})}, kMaxTileHeight, 1, xPosOld).size(), 1u)
        << "the limits themselves are allowed";
}

// S = 480, T = 240: f = 2.
TEST(TileLayout, WorkedExample) {
    std::int32_t xPosOld = 90;
    auto tiles =
        Layout({Entry(480, 240, {{60, 0}, {64, 600}}),  // a double
                Entry(960, 720, {{62, 0}}),             // long, cut at the next start
                Entry(1700, 240, {{65, 0}}), Entry(2000, 720, {{67, 0}}),  // long, keeps its length
                Entry(4000, 240, {{69, 0}})},
               480, 240, xPosOld);
    ASSERT_EQ(tiles.size(), 5u);
    // With f = 2, yPos is 480 * 2 = 960 and the length 240 * 2 = 480, which is S. The second
    // note's delay is (600 - 480) * 2 = 240, exactly S / 2, so the tile still counts as a double.
    const auto& d = tiles[0];
    EXPECT_EQ(d.yPos, 960);
    EXPECT_EQ(d.duration, 480);
    EXPECT_FALSE(d.isLongNotes);
    EXPECT_TRUE(d.isDouble);
    EXPECT_EQ(Notes(d.lstAppear), (NoteList{0, 240}));
    EXPECT_EQ(Notes(d.lstKey), (NoteList{60, 64}));
    EXPECT_EQ(d.xPos, 270);
    EXPECT_EQ(d.xPosDouble, -90);
    EXPECT_EQ(tiles[1].xPos, 90) << "the single after a double takes a lane the double left";
    // 0 is none of the four lanes; a tile that is no double has it as its partner.
    EXPECT_EQ(tiles[1].xPosDouble, 0);
    EXPECT_TRUE(tiles[1].isLongNotes);
    // Its own length is 720 * 2 = 1440, but it is made to end at the next start, (1700 - 960) * 2
    // = 1480 units on. After tiles[3] the next start is 4000 units away, so that one keeps its
    // 1440.
    EXPECT_EQ(tiles[1].duration, 1480);
    EXPECT_TRUE(tiles[3].isLongNotes);
    EXPECT_EQ(tiles[3].duration, 1440);
}

TEST(TileLayout, LengthNoteDelayAndDoubleBoundaries) {
    // S = 100, T = 100: f = 1, so ticks are canvas units.
    struct Case {
        const char* what;
        ChartEntry entry;
        std::int32_t duration;
        bool isLong;
        bool isDouble;
        NoteList appear;
    };
    // With S = 100, a length of 105 becomes 100 while 106 is kept and is long. A note after the
    // start is delayed by appear - start, where 4 is dropped to 0 and 5 stays. A normal tile is a
    // double when its delays, equal neighbours counted once, come to exactly one, and that one is
    // at most 50: 30 30 30 is one delay, 30 60 30 is three.
    const Case cases[] = {
        {"S+5 is normal", Entry(1000, 105, {{60, 0}}), 100, false, false, {0}},
        {"S+6 is long", Entry(1000, 106, {{60, 0}}), 106, true, false, {0}},
        {"offset 4 sounds at the tap", Entry(1000, 100, {{60, 1004}}), 100, false, false, {0}},
        {"offset 5 is a delay", Entry(1000, 100, {{60, 1005}}), 100, false, true, {5}},
        {"appear 0 is at the tap", Entry(1000, 100, {{60, 0}, {64, 0}}), 100, false, false, {0, 0}},
        {"appear at or before the start counts from zero",
         Entry(1000, 100, {{60, 1000}}),
         100,
         false,
         false,
         {1000}},
        {"one delay at S/2 with a tap note is a double",
         Entry(1000, 100, {{60, 0}, {64, 1050}}),
         100,
         false,
         true,
         {0, 50}},
        {"a delay past S/2 is no double",
         Entry(1000, 100, {{60, 0}, {64, 1051}}),
         100,
         false,
         false,
         {0, 51}},
        {"two delays are no double",
         Entry(1000, 100, {{60, 1020}, {64, 1040}}),
         100,
         false,
         false,
         {20, 40}},
        {"30 30 30 counts once",
         Entry(1000, 100, {{60, 1030}, {62, 1030}, {64, 1030}}),
         100,
         false,
         true,
         {30, 30, 30}},
        {"30 60 30 counts three times",
         Entry(1000, 100, {{60, 1030}, {62, 1060}, {64, 1030}}),
         100,
         false,
         false,
         {30, 60, 30}},
        {"a long tile is no double", Entry(1000, 300, {{60, 1030}}), 300, true, false, {30}},
    };
    for (const Case& c : cases) {
        std::int32_t xPosOld = 0;
        // The entry is last, so a long tile keeps its raw length.
        auto tiles = Layout({c.entry}, 100, 100, xPosOld);
        ASSERT_EQ(tiles.size(), 1u) << c.what;
        EXPECT_EQ(tiles[0].duration, c.duration) << c.what;
        EXPECT_EQ(tiles[0].isLongNotes, c.isLong) << c.what;
        EXPECT_EQ(tiles[0].isDouble, c.isDouble) << c.what;
        EXPECT_EQ(Notes(tiles[0].lstAppear), c.appear) << c.what;
    }
}

TEST(TileLayout, EmptyEntriesMakeNoTileNoProgressButBoundTheLongTileBefore) {
    std::int32_t xPosOld = 0;
    std::vector<std::pair<int, int>> progress;
    // One tick is one unit, so the first tile is 400 long by itself. The 300 can come only from
    // the empty entry, as the next entry with a note starts at 900.
    auto tiles = Layout({Entry(0, 400, {{60, 0}}), Entry(300, 100, {}), Entry(900, 100, {{62, 0}})},
                        100, 100, xPosOld, &progress);
    ASSERT_EQ(tiles.size(), 2u);
    EXPECT_EQ(tiles[0].duration, 300) << "cut where the empty entry starts";
    EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{0, 3}, {2, 3}}))
        << "progress reports the entry index; the last report is (N-1)/N";
}

TEST(TileLayout, DoubleLanesFromThePreviousLane) {
    struct Case {
        std::int32_t xPosOld, lane, partner;
    };
    // The lanes form two pairs, {-270, 90} and {-90, 270}, and a double takes the pair that the
    // previous lane is not in: after 90 it gets 270 and -90. 0 is in neither pair and leads to 90
    // and -270.
    for (Case c : {Case{-270, -90, 270}, Case{-90, -270, 90}, Case{90, 270, -90},
                   Case{270, 90, -270}, Case{0, 90, -270}}) {
        std::int32_t xPosOld = c.xPosOld;
        // Appear 10 gives a delay of 10 in both doubles: in the first it lies 10 past the start,
        // in the second it is before the start of 100 and so counts from zero. The last entry has
        // no delay and is a single.
        auto tiles = Layout(
            {Entry(0, 100, {{60, 10}}), Entry(100, 100, {{60, 10}}), Entry(200, 100, {{60, 0}})},
            100, 100, xPosOld);
        ASSERT_EQ(tiles.size(), 3u);
        EXPECT_EQ(tiles[0].xPos, c.lane) << c.xPosOld;
        EXPECT_EQ(tiles[0].xPosDouble, c.partner) << c.xPosOld;
        // A double after a double takes the other pair of lanes.
        EXPECT_EQ(tiles[1].xPos, LaneAfterDouble(c.lane));
        EXPECT_NE(tiles[1].xPos, tiles[0].xPos);
        EXPECT_NE(tiles[1].xPos, tiles[0].xPosDouble);
        EXPECT_EQ(tiles[2].xPos, LaneAfterDouble(tiles[1].xPos)) << "single after a double";
        EXPECT_EQ(xPosOld, tiles[2].xPos);
    }
}

TEST(TileLayout, SinglesNeverRepeatTheLaneAndUseAllFour) {
    std::vector<ChartEntry> entries;
    for (int i = 0; i < 400; ++i)
        entries.push_back(Entry(i * 100, 100, {{60, 0}}));
    std::int32_t xPosOld = 0;
    auto tiles = Layout(entries, 100, 100, xPosOld);
    std::set<std::int32_t> lanes;
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        lanes.insert(tiles[i].xPos);
        if (i > 0) {
            EXPECT_NE(tiles[i].xPos, tiles[i - 1].xPos);
        }
    }
    // Comparing the whole set shows both that no other lane turns up and that the 400 tiles reach
    // all four.
    EXPECT_EQ(lanes, (std::set<std::int32_t>{-270, -90, 90, 270}));
}

}  // namespace
}  // namespace keyrain
