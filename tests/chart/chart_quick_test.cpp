#include "chart/chart_quick.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "chart/chart_reader.h"
#include "platform/text/codec.h"

namespace keyrain {
namespace {

using namespace std::string_literals;

const std::string kPlain =
    R"({"bpm":120,"tickPerTile":100,"author":"a","tiles":[{"start":0,"duration":100,)"
    R"("notes":[{"id":60,"appear":0},{"id":48,"appear":50}]},{"start":100,"duration":300,)"
    R"("notes":[{"id":62,"appear":0}]}]})";

// What the quick pass takes, it reads to the chart the checked reader reads. One chart is read
// into over and over, so nothing of a chart before may stay in it.
TEST(PlainChart, ReadsWhatItTakesAsTheCheckedReaderDoes) {
    const std::string taken[] = {
        kPlain,
        // Whitespace anywhere, as a person or a pretty-printer writes it.
        " {\n\t\"tiles\" : [ { \"start\" : 0 , \"duration\" : 1 , \"notes\" : [ ] } ] ,\r\n"
        "  \"tickPerTile\" : 7 }\n ",
        // Members in any order (sorted, as a JSON library writes them), no "bpm" or "author".
        R"({"tickPerTile":100,"tiles":[{"duration":100,"notes":[{"appear":25,"id":64}],"start":0}]})",
        // An author past ASCII.
        "{\"author\":\"Dvo\xc5\x99\xc3\xa1k \xf0\x9f\x8e\xb9\",\"tickPerTile\":1,\"tiles\":[]}",
        // The ends of the integers' range, and -0.
        R"({"bpm":-2147483648,"tickPerTile":2147483647,"author":"","tiles":[{"start":-0,)"
        R"("duration":1,"notes":[{"id":-7,"appear":1000000000}]}]})",
        // Nine notes in a tile: more than are held in place.
        R"({"tickPerTile":1,"tiles":[{"start":0,"duration":0,"notes":[{"id":1,"appear":0},)"
        R"({"id":2,"appear":0},{"id":3,"appear":0},{"id":4,"appear":0},{"id":5,"appear":0},)"
        R"({"id":6,"appear":0},{"id":7,"appear":0},{"id":8,"appear":0},{"id":9,"appear":0}]}]})",
    };
    InfoDataSong song;
    for (const std::string& json : taken) {
        ASSERT_TRUE(ReadPlainChart(json, song)) << json;
        auto checked = ReadCheckedChart(json);
        ASSERT_TRUE(checked) << json << ": " << checked.error();
        EXPECT_EQ(song, checked.value()) << json;
    }
}

// Anything but a plain chart goes to the checked reader, which reads it or names the fault.
TEST(PlainChart, LeavesAllElseToTheCheckedReader) {
    const auto tile = [](const std::string& members) {
        return R"({"tickPerTile":1,"tiles":[{)" + members + "}]}";
    };
    const auto note = [&](const std::string& members) {
        return tile(R"("start":0,"duration":1,"notes":[{)" + members + "}]");
    };
    const std::string left[] = {
        // Not JSON.
        "",
        "[]",
        kPlain + ",",
        kPlain + " x",
        kPlain + "\0"s,
        "\xef\xbb\xbf" + kPlain,
        tile(R"("start":0,"duration":1,"notes":[],)"),
        tile(R"("start":0,"duration":1,"notes":[{"id":1,"appear":0},]})"),
        tile(R"("start":0 "duration":1,"notes":[])"),
        tile(R"("start":0,"duration":1,"notes":[}])"),
        // Numbers that are not 32-bit JSON integers.
        note(R"("id":01,"appear":0)"),
        note(R"("id":1.0,"appear":0)"),
        note(R"("id":1e2,"appear":0)"),
        note(R"("id":+1,"appear":0)"),
        note(R"("id":-,"appear":0)"),
        note(R"("id":2147483648,"appear":0)"),
        note(R"("id":-2147483649,"appear":0)"),
        note(R"("id":99999999999999999999,"appear":0)"),
        note(R"("id":"1","appear":0)"),
        note(R"("id":null,"appear":0)"),
        // Members missing, twice, unknown or spelt with escapes.
        note(R"("id":1)"),
        note(R"("appear":0)"),
        note(R"("id":1,"appear":0,"id":2)"),
        note(R"("id":1,"appear":0,"velocity":1)"),
        note(R"("\u0069d":1,"appear":0)"),
        tile(R"("start":0,"notes":[])"),
        tile(R"("start":0,"duration":1,"notes":[],"start":1)"),
        tile(R"("start":0,"duration":1,"notes":{})"),
        tile(""),
        R"({"tiles":[]})",
        R"({"tickPerTile":1})",
        R"({"tickPerTile":1,"tiles":[],"tiles":[]})",
        R"({"tickPerTile":1,"tiles":[],"comment":"x"})",
        R"({"tickPerTile":1,"tiles":[1]})",
        // An author with escapes, a control character or bytes that are not UTF-8.
        R"({"author":"a\"b","tickPerTile":1,"tiles":[]})",
        "{\"author\":\"a\tb\",\"tickPerTile\":1,\"tiles\":[]}",
        "{\"author\":\"\xc3\",\"tickPerTile\":1,\"tiles\":[]}",
        "{\"author\":\"\xed\xa0\x80\",\"tickPerTile\":1,\"tiles\":[]}",
    };
    InfoDataSong song;
    for (const std::string& json : left)
        EXPECT_FALSE(ReadPlainChart(json, song)) << json;
    // A chart cut off anywhere, as a broken download is.
    for (std::size_t size = 0; size < kPlain.size(); ++size)
        EXPECT_FALSE(ReadPlainChart(std::string_view(kPlain).substr(0, size), song)) << size;
}

// Every chart the game ships is plainly written, so none of them takes the slower way.
TEST(PlainChart, TakesEveryShippedChart) {
    int charts = 0;
    for (const auto& file : std::filesystem::directory_iterator(
             std::filesystem::path(KEYRAIN_TEST_ASSET_DIR) / "metadata")) {
        std::ifstream in(file.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        auto json = platform::DecodeBase64(text.str());
        ASSERT_TRUE(json) << file.path() << ": " << json.error();
        InfoDataSong song;
        EXPECT_TRUE(ReadPlainChart(json.value(), song)) << file.path();
        ++charts;
    }
    EXPECT_GT(charts, 0);
}

}  // namespace
}  // namespace keyrain
