// The shipped songs: the catalogue the menu lists, each entry's score, and the chart the build
// rendered from it, judged the way the game will read and lay it out.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "chart/score.h"
#include "midi/chart.h"
#include "midi/file_io.h"
#include "midi/game_view.h"
#include "midi/song_import.h"

namespace keyrain::chart {
namespace {

namespace fs = std::filesystem;

// Both roots are paths the build passes in as macros: built assets (the catalogue and the charts
// under "metadata") and the source tree that holds the scores.
const fs::path kAssets = KEYRAIN_TEST_ASSET_DIR;
const fs::path kSongs = fs::path(KEYRAIN_SOURCE_DIR) / "content" / "songs";

// One catalogue row. File() is the key that ties a row to its files: the chart under "metadata"
// has exactly this name, and the score has it with ".score" added. Changing how it joins the two
// parts means renaming both sets of files.
struct Entry {
    int id = 0;
    std::string name;
    std::string singer;
    int status = 0;
    int rank = 0;
    int price = 0;
    std::string File() const { return singer + "-" + name; }
};

// Reads the catalogue the game loads (resource "Data/Catalogue"), failing on any field that
// is missing or of the wrong type.
std::vector<Entry> LoadCatalogue() {
    const auto doc = nlohmann::json::parse(ReadTextFile(kAssets / "Data" / "Catalogue.json"));
    std::vector<Entry> entries;
    for (const auto& level : doc.at("Level")) {
        // Six is the number of keys read below. Since at() throws on a missing key, a row that
        // passes both checks has these keys and no others.
        EXPECT_EQ(level.size(), 6u) << level.dump();
        entries.push_back(Entry{level.at("id").get<int>(), level.at("name").get<std::string>(),
                                level.at("singer").get<std::string>(),
                                level.at("status").get<int>(), level.at("rank").get<int>(),
                                level.at("price").get<int>()});
    }
    return entries;
}

Chart LoadChart(const Entry& e) {
    return DecodeChart(ReadTextFile(kAssets / "metadata" / e.File()));
}

// Share of tiles that follow the one before by a single row: the quick taps.
double QuickTaps(const Chart& chart) {
    int quick = 0;
    for (std::size_t i = 1; i < chart.lstTiles.size(); ++i) {
        // The comparison adds 0 or 1. With 240 ticks to a tile the limit is 360, and it is strict:
        // a gap of 240 counts as quick, a gap of 360 does not.
        quick += chart.lstTiles[i].start - chart.lstTiles[i - 1].start < chart.tickPerTile * 3 / 2;
    }
    // Divides by the number of gaps, one fewer than the tiles, so the chart needs at least two
    // tiles for the share to mean anything.
    return static_cast<double>(quick) / static_cast<double>(chart.lstTiles.size() - 1);
}

bool SafeForAFileName(const std::string& s) {
    // The emptiness test must come first, because front() and back() are undefined on an empty
    // string. The control character test asks for c >= 0 so that UTF-8 bytes, negative where char
    // is signed, are let through.
    return !s.empty() && s.front() != ' ' && s.back() != ' ' &&
           s.find_first_of("/\\") == std::string::npos && s.find("..") == std::string::npos &&
           std::none_of(s.begin(), s.end(), [](char c) { return c >= 0 && c < 0x20; });
}

TEST(Catalogue, ListsTheSongsInOrderWithSensibleFields) {
    const std::vector<Entry> entries = LoadCatalogue();
    ASSERT_GE(entries.size(), 24u);
    std::set<std::string> files;
    std::map<int, int> statusCount;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        SCOPED_TRACE(e.File());
        // Ids count from 1 in list order, so a gap, a repeat or a swapped pair of rows fails here.
        EXPECT_EQ(e.id, static_cast<int>(i) + 1);
        EXPECT_TRUE(SafeForAFileName(e.name) && SafeForAFileName(e.singer));
        // Compares the joined name, not the two fields: singer "A-B" with "C" and singer "A" with
        // "B-C" would both claim the file "A-B-C".
        EXPECT_TRUE(files.insert(e.File()).second) << "listed twice";
        EXPECT_TRUE(e.status >= 0 && e.status <= 2);
        EXPECT_TRUE(e.rank >= 0 && e.rank <= 3);
        ++statusCount[e.status];
        if (i < 3) {
            EXPECT_EQ(e.price, 0) << "the first three songs are free";
            EXPECT_EQ(e.rank, 0) << "the first three songs are easy";
        } else {
            EXPECT_TRUE(e.price >= 100 && e.price <= 600) << e.price;
        }
    }
    EXPECT_GT(statusCount[1], 0) << "some songs are new";
    EXPECT_GT(statusCount[2], 0) << "some songs are hot";
    // Doubling the count avoids a division that would round: of 24 entries, 12 plain ones give 24
    // and fail, 13 give 26 and pass.
    EXPECT_GT(statusCount[0] * 2, static_cast<int>(entries.size())) << "most songs are plain";
}

TEST(Catalogue, HarderSongsCostMoreAndPlayFaster) {
    std::map<int, std::vector<double>> prices;  // rank -> prices of the paid songs
    std::map<int, std::vector<double>> quick;
    for (const Entry& e : LoadCatalogue()) {
        quick[e.rank].push_back(QuickTaps(LoadChart(e)));
        // Free songs stay out of the price means. Three zeros beside prices of 100 and 200 would
        // pull a mean of 150 down to 60.
        if (e.price != 0) prices[e.rank].push_back(e.price);
    }
    ASSERT_EQ(quick.size(), 4u) << "every difficulty rank is used";
    auto mean = [](const std::vector<double>& v) {
        double sum = 0;
        for (double x : v)
            sum += x;
        // An empty list gives 0/0, which is NaN, and a comparison with NaN is false. A rank
        // without paid songs therefore fails the price check below instead of slipping past it.
        return sum / static_cast<double>(v.size());
    };
    for (int rank = 1; rank <= 3; ++rank) {
        EXPECT_LT(mean(prices[rank - 1]), mean(prices[rank])) << "rank " << rank;
        EXPECT_LT(mean(quick[rank - 1]), mean(quick[rank])) << "rank " << rank;
    }
}

// The rank a row shows is the rule a player's song is ranked by, so the bars mean one thing.
TEST(Catalogue, RanksFollowTheDifficultyRuleOfTapsASecond) {
    for (const Entry& e : LoadCatalogue()) {
        const SongFacts facts = MeasureSong(LoadChart(e));
        EXPECT_EQ(e.rank, facts.rank)
            << e.File() << ": " << facts.tapsPerSecond << " taps a second";
    }
}

TEST(Catalogue, EverySongHasItsScoreAndEveryScoreItsEntry) {
    std::set<std::string> listed;
    for (const Entry& e : LoadCatalogue()) {
        SCOPED_TRACE(e.File());
        listed.insert(e.File());
        const fs::path path = kSongs / (e.File() + ".score");
        // ASSERT, not EXPECT, since the next line reads this file. The first missing score ends
        // the whole test.
        ASSERT_TRUE(fs::exists(path));
        const Score score = ParseScore(ReadTextFile(path), path.string());
        EXPECT_EQ(score.title, e.name);
        EXPECT_EQ(score.composer, e.singer);
    }
    for (const auto& file : fs::directory_iterator(kSongs)) {
        if (file.path().extension() != ".score") continue;
        // The reverse direction: the stem drops only the last extension, so it equals File() even
        // when a title contains a dot.
        EXPECT_TRUE(listed.contains(file.path().stem().string()))
            << file.path() << " is not in the catalogue";
    }
}

TEST(Catalogue, EveryChartDecodesAndFitsTheFormat) {
    for (const Entry& e : LoadCatalogue()) {
        SCOPED_TRACE(e.File());
        const std::string text = ReadTextFile(kAssets / "metadata" / e.File());
        // The encoded chart must be one unbroken run of text, without even a newline at the end.
        EXPECT_EQ(text.find_first_of(" \r\n\t"), std::string::npos);
        const Chart chart = DecodeChart(text);
        const int T = chart.tickPerTile;
        EXPECT_GT(T, 0);
        EXPECT_GT(chart.bmp, 0);
        EXPECT_FALSE(chart.author.empty());
        EXPECT_GE(chart.lstTiles.size(), 80u);
        EXPECT_LE(chart.lstTiles.size(), 400u);
        for (std::size_t i = 0; i < chart.lstTiles.size(); ++i) {
            const Tile& t = chart.lstTiles[i];
            SCOPED_TRACE("tile " + std::to_string(i));
            EXPECT_FALSE(t.notes.empty());
            EXPECT_GT(t.duration, 0);
            if (i > 0) {
                EXPECT_GE(t.start - chart.lstTiles[i - 1].start, T);
            }
            if (i + 1 < chart.lstTiles.size()) {
                // A tile may end on the very tick the next one starts, but not later, so holds
                // never overlap the following tile.
                EXPECT_LE(t.start + t.duration, chart.lstTiles[i + 1].start);
            }
            for (const ChartNote& n : t.notes) {
                EXPECT_TRUE(n.id >= kLowestNote && n.id <= kHighestNote) << n.id;
                // An appear of 0 means the note sounds at the tap. Other values are absolute
                // ticks, not offsets, and must lie after the tile's start.
                EXPECT_TRUE(n.appear == 0 || n.appear > t.start) << n.appear;
            }
        }
    }
}

TEST(Catalogue, ChartsHoldAndDoubleWhereTheMusicDoesAndSparingly) {
    int withLongTiles = 0;
    int withDoubles = 0;
    const std::vector<Entry> entries = LoadCatalogue();
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.File());
        const auto views = ViewAsGame(LoadChart(e));
        const auto longTiles = std::count_if(views.begin(), views.end(),
                                             [](const InfoDataTiles& v) { return v.isLongNotes; });
        const auto doubles = std::count_if(views.begin(), views.end(),
                                           [](const InfoDataTiles& v) { return v.isDouble; });
        withLongTiles += longTiles > 0;
        withDoubles += doubles > 0;
        // At most one tile in twelve: a song of 96 tiles may have 8 doubles. Multiplying instead
        // of dividing keeps the limit exact.
        EXPECT_LE(doubles * 12, static_cast<long>(views.size()))
            << "doubles are a treat, not the rule";
    }
    // Every song needs at least one long tile, while only half of them need a double, because
    // these counters count songs and not tiles.
    EXPECT_EQ(withLongTiles, static_cast<int>(entries.size()));
    EXPECT_GE(withDoubles * 2, static_cast<int>(entries.size()));
}

}  // namespace
}  // namespace keyrain::chart
