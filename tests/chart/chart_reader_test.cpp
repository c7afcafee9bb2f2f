/*
 * Feeds charts, mostly as Base64 of JSON written here, to ParseChart and checks the InfoDataSong
 * or the error text that comes back. Accepted charts are compared member by member or with a chart
 * built alongside the JSON; refused ones by their message, including the tile, note and offset
 * where it names them. One helper encodes a JSON text, the other wraps a tile list in otherwise
 * valid members. The note lists of a parsed chart are also copied, moved and assigned, to show
 * that no note is lost or shared on the way.
 */
#include "chart/chart_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text/codec.h"

namespace keyrain {
namespace {

using namespace std::string_literals;

// Takes the JSON text as it stands, valid or not, so a case can put broken JSON or stray bytes
// behind good Base64.
std::string Chart(const std::string& json) {
    return platform::EncodeBase64(json);
}

// A valid chart's JSON with `tiles` as its tile list.
std::string WithTiles(const std::string& tiles) {
    // The text before `tiles` is 50 bytes long, and the offsets in the expected messages count on
    // it: with "[]" as the list and " x" after the chart, the x lands at 54. A change to this text
    // shifts them all.
    return R"({"bpm":120,"tickPerTile":100,"author":"a","tiles":)" + tiles + "}";
}

TEST(ChartReader, ReadsMembersInAnyOrderAndSkipsTheUnknown) {
    // Unknown members stand in the chart, in a tile and in a note, some with arrays and objects
    // nested inside, so skipping one has to find the end of the whole value.
    const std::string json = R"(
        {"tiles": [
            {"notes": [{"appear": 0, "id": 60, "velocity": 0.5}], "duration": 100, "start": 0,
             "lane": {"hint": [1, 2, {"x": null}]}},
            {"start": 100, "duration": 300, "notes": []}
         ],
         "comment": "F\u00fcr Elise \ud83c\udfb9", "version": [1, 2.5e1, true, false, null],
         "author": "Ludwig \"van\" B.", "ti\u0063kPerTile": 50, "bpm": -7})";
    auto song = ParseChart(Chart(json));
    ASSERT_TRUE(song) << song.error();
    const InfoDataSong& s = song.value();
    // The member "bpm" lands in the field `bmp`, and a negative value is taken as it is.
    EXPECT_EQ(s.bmp, -7);
    EXPECT_EQ(s.tickPerTile, 50) << "a member name with escapes is the name it spells";
    EXPECT_EQ(s.author, "Ludwig \"van\" B.");
    ASSERT_EQ(s.lstTiles.size(), 2u);
    EXPECT_EQ(s.lstTiles[0].start, 0);
    EXPECT_EQ(s.lstTiles[0].duration, 100);
    ASSERT_EQ(s.lstTiles[0].notes.size(), 1u);
    EXPECT_EQ(s.lstTiles[0].notes[0].id, 60);
    EXPECT_EQ(s.lstTiles[0].notes[0].appear, 0);
    EXPECT_EQ(s.lstTiles[1].start, 100);
    EXPECT_EQ(s.lstTiles[1].duration, 300);
    EXPECT_TRUE(s.lstTiles[1].notes.empty());
}

// A tile's notes are held in place up to a few and on the heap past them: lists on both sides
// of that edge read in full and in order, and stay so when the chart is copied, moved and
// assigned over.
TEST(ChartReader, TilesOfManyNotesKeepThemAllThroughCopiesAndMoves) {
    // The expected chart, filled in step with the JSON below. Its 0 and its empty author are what
    // a chart without "bpm" and "author" reads to.
    InfoDataSong want(0, 100, "", {});
    std::string tiles = "[";
    for (const int count : {1, 4, 5, 9, 0, 17}) {
        // The list's size is the index of the tile about to be added, so starts run 0, 100, 200
        // and on, one tile apart at 100 ticks per tile, as the reader's check on starts needs.
        ChartEntry entry{static_cast<std::int32_t>(want.lstTiles.size()) * 100, 100, {}};
        std::string notes;
        for (int n = 0; n < count; ++n) {
            entry.notes.push_back({40 + n, n * 10});
            notes += (n ? "," : "") + R"({"id":)"s + std::to_string(40 + n) + R"(,"appear":)" +
                     std::to_string(n * 10) + "}";
        }
        // The comma is left out while the list is still empty, so the entry may be pushed only
        // after its JSON is written.
        tiles += (want.lstTiles.empty() ? "" : ",") + R"({"start":)"s +
                 std::to_string(entry.start) + R"(,"duration":100,"notes":[)" + notes + "]}";
        want.lstTiles.push_back(entry);
    }
    auto song = ParseChart(Chart(R"({"tickPerTile":100,"tiles":)" + tiles + "]}"));
    ASSERT_TRUE(song) << song.error();
    ASSERT_EQ(song.value(), want);
    // Worked by hand from the loop: the last of 17 notes has n = 16, so its id is 40 + 16 = 56 and
    // its appear 16 * 10 = 160.
    EXPECT_EQ(song.value().lstTiles[5].notes[16], (ChartNote{56, 160}));

    InfoDataSong copy = song.value();
    EXPECT_EQ(copy, want);
    InfoDataSong moved = std::move(copy);
    EXPECT_EQ(moved, want);
    // Entry 3 holds nine notes. Moving its list out must leave the source empty, not merely in
    // some valid state.
    ChartNotes held = std::move(moved.lstTiles[3].notes);
    EXPECT_TRUE(moved.lstTiles[3].notes.empty());
    EXPECT_EQ(held, want.lstTiles[3].notes);
    held = want.lstTiles[1].notes;  // four notes over nine
    EXPECT_EQ(held, want.lstTiles[1].notes);
    ChartNotes few = want.lstTiles[1].notes;
    few = want.lstTiles[5].notes;  // seventeen over four, in place
    EXPECT_EQ(few, want.lstTiles[5].notes);
    // Assigning a temporary with one note over the four held must leave nothing of them.
    held = ChartNotes{{1, 2}};
    EXPECT_EQ(held, (ChartNotes{{1, 2}}));
}

// "bpm" and "author" are used by nothing: a chart without them reads, as wrapped Base64 does.
TEST(ChartReader, ReadsAChartWithoutItsUnusedMembersInWrappedBase64) {
    std::string text = platform::EncodeBase64(
        R"({"tickPerTile":100,"tiles":[{"start":0,"duration":100,"notes":[{"id":60,"appear":0}]}]})");
    // Puts a newline after 76 characters. The step is 77 because the inserted newline counts too:
    // the 116 characters here become a line of 76 and one of 40.
    for (std::size_t at = 76; at < text.size(); at += 77)
        text.insert(at, "\n");
    auto song = ParseChart(text + "\n");
    ASSERT_TRUE(song) << song.error();
    EXPECT_EQ(song.value().tickPerTile, 100);
    EXPECT_EQ(song.value().bmp, 0);
    EXPECT_EQ(song.value().author, "");
    EXPECT_EQ(song.value().lstTiles.size(), 1u);
}

// Each case gives its whole message, offset included. A fault met while reading wins over missing
// members: {"bpm":"120"} also lacks "tickPerTile", yet the message is about the string.
TEST(ChartReader, EveryBrokenChartSaysWhatAndWhere) {
    struct Bad {
        std::string chart;  // the file's text (Base64)
        std::string error;  // the whole message
    };
    // Offsets count bytes of the decoded JSON from 0 and columns count from 1, so offset 54 on the
    // first line is column 55. Bytes that are not UTF-8 are reported even when another fault comes
    // before them: in the case with a bare x at offset 8 and a surrogate at offset 22, the message
    // is about offset 22.
    const Bad cases[] = {
        // Not Base64, not UTF-8, not JSON.
        {"abc",
         "not Base64: length 3 is not a multiple of 4 (the last group at offset 0 is cut "
         "short) (a chart is Base64 of its JSON, or the JSON itself)"},
        {"e30=\n", "member \"tickPerTile\" is missing"},  // a final newline is not data
        {"@@@@",
         "not Base64: invalid character '@' at offset 0 (a chart is Base64 of its JSON, or the "
         "JSON itself)"},
        // The JSON itself is read as such.
        {" {\"bpm\": 1}", "member \"tickPerTile\" is missing"},
        {Chart("{\"bpm\": \xff}"), "not UTF-8: invalid UTF-8 lead byte at offset 8"},
        {Chart("{\"author\": \"\xc3\"}"),
         "not UTF-8: invalid UTF-8 continuation byte at offset 13"},
        {Chart("{\"bpm\": x, \"author\": \"\xed\xa0\x80\"}"),
         "not UTF-8: UTF-8 encoded surrogate at offset 22"},
        {Chart("{\"bpm\": \"1\", \"author\": \"\xff\"}"),
         "not UTF-8: invalid UTF-8 lead byte at "
         "offset 24"},
        {"",
         "not JSON: expected an object, found the end of the text at offset 0 (line 1, column "
         "1)"},
        {Chart("{\"bpm\": 1,"),
         "not JSON: expected a member name, found the end of the text at "
         "offset 10 (line 1, column 11)"},
        {Chart(WithTiles("[]") + " x"),
         "not JSON: expected nothing after the top-level value, "
         "found 'x' at offset 54 (line 1, column 55)"},
        {Chart("{\"extra\": [1,,2],\n \"bpm\": 1}"),
         "not JSON: expected a value, found ',' at offset 13 (line 1, column 14)"},
        {Chart(WithTiles("[{\"start\": 0, \"duration\": 1, \"notes\": [{\"id\": 01}]}]")),
         "not JSON: a number with a leading zero at offset 96 (line 1, column 97)"},
        // JSON, but not a chart.
        {Chart("[1]"), "not a JSON object (found array)"},
        {Chart("\"chart\""), "not a JSON object (found string)"},
        {Chart(R"({"bpm":1,"author":"a","tiles":[]})"), "member \"tickPerTile\" is missing"},
        {Chart(R"({"bpm":1,"tickPerTile":100,"author":"a"})"), "member \"tiles\" is missing"},
        {Chart(R"({"bpm":1,"tickPerTile":0,"author":"a","tiles":[]})"),
         "\"tickPerTile\" must be positive, not 0"},
        {Chart(R"({"bpm":1,"tickPerTile":-5,"tiles":[]})"),
         "\"tickPerTile\" must be positive, not -5"},
        {Chart(R"({"bpm":"120"})"),
         "member \"bpm\": expected an integer, found string at offset 7 (line 1, column 8)"},
        {Chart(R"({"bpm":120.0})"),
         "member \"bpm\": expected an integer, found 120.0 at offset 7 "
         "(line 1, column 8)"},
        {Chart(R"({"tickPerTile":2147483648})"),
         "member \"tickPerTile\": expected an integer from -2147483648 to 2147483647, found "
         "2147483648 at offset 15 (line 1, column 16)"},
        {Chart(R"({"author":["a"]})"),
         "member \"author\": expected a string, found array at offset 10 (line 1, column 11)"},
        {Chart(R"({"tiles":{}})"),
         "member \"tiles\": expected an array, found object at offset 9 (line 1, column 10)"},
        {Chart(WithTiles("[{\"start\":0,\"duration\":1,\"notes\":[]},7]")),
         "tiles[1]: expected an object, found number at offset 87 (line 1, column 88)"},
        {Chart(WithTiles("[{\"duration\":1,\"notes\":[]}]")),
         "tiles[0]: member \"start\" is missing"},
        {Chart(WithTiles("[{\"start\":0,\"notes\":[]}]")),
         "tiles[0]: member \"duration\" is missing"},
        {Chart(WithTiles("[{\"start\":0,\"duration\":1}]")),
         "tiles[0]: member \"notes\" is missing"},
        {Chart(WithTiles("[{\"start\":0,\"duration\":true,\"notes\":[]}]")),
         "tiles[0]: member \"duration\": expected an integer, found boolean at offset 73 (line 1, "
         "column 74)"},
        {Chart(WithTiles("[{\"start\":0,\"duration\":1,\"notes\":\"60\"}]")),
         "tiles[0]: member \"notes\": expected an array, found string at offset 83 (line 1, column "
         "84)"},
        {Chart(WithTiles("[{\"start\":0,\"duration\":1,\"notes\":[{\"id\":60,\"appear\":0},60]}]")),
         "tiles[0].notes[1]: expected an object, found number at offset 105 (line 1, column 106)"},
        {Chart(WithTiles(
             "[{\"start\":0,\"duration\":1,\"notes\":[{\"id\":60,\"appear\":0},{\"id\":1}]}]")),
         "tiles[0].notes[1]: member \"appear\" is missing"},
        {Chart(WithTiles("[{\"start\":0,\"duration\":1,\"notes\":[{\"appear\":0}]}]")),
         "tiles[0].notes[0]: member \"id\" is missing"},
        {Chart(
             WithTiles("[{\"start\":0,\"duration\":1,\"notes\":[{\"id\":\"C4\",\"appear\":0}]}]")),
         "tiles[0].notes[0]: member \"id\": expected an integer, found string at offset 90 (line "
         "1, column 91)"},
        {Chart(WithTiles("[{\"start\":0,\"duration\":1,\"notes\":[{\"id\":1,\"appear\":1e3}]}]")),
         "tiles[0].notes[0]: member \"appear\": expected an integer, found 1e3 at offset 101 (line "
         "1, column 102)"},
    };
    for (const Bad& b : cases) {
        auto song = ParseChart(b.chart);
        ASSERT_FALSE(song) << b.error;
        EXPECT_EQ(song.error(), b.error);
    }
}

// The place in a message counts from 0 in chart order, however far into the chart it is.
TEST(ChartReader, AFaultDeepInALongChartNamesItsTileAndNote) {
    std::string tiles = "[";
    // These 1500 tiles all start at 0, which the check on starts would refuse at tiles[1]. The
    // message expected below shows that a fault in reading the members comes first.
    for (int i = 0; i < 1500; ++i)
        tiles += R"({"start":0,"duration":1,"notes":[{"id":1,"appear":0},{"id":2,"appear":0}]},)";
    tiles += R"({"start":0,"duration":1,"notes":[{"id":1,"appear":0},{"id":2,"appear":null}]}])";
    auto song = ParseChart(Chart(WithTiles(tiles)));
    ASSERT_FALSE(song);
    // Compared only up to the place where the offset's digits follow.
    EXPECT_EQ(song.error().rfind("tiles[1500].notes[1]: member \"appear\": expected an integer, "
                                 "found null at offset ",
                                 0),
              0u)
        << song.error();
}

}  // namespace
}  // namespace keyrain
