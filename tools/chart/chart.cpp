/*
 * Turns a chart into JSON text and back, wraps that text in Base64, and checks a chart's timing
 * and notes. Reading goes from Base64 to bytes to a JSON document to tiles, and the first missing
 * or wrongly typed field throws an Error that says where it is. Reading tests only the shape and
 * the integer fields; CheckChart is a separate call that tests the values against each other.
 */
#include "chart/chart.h"

#include <nlohmann/json.hpp>

#include "chart/base64.h"
#include "chart/error.h"

namespace keyrain::chart {
namespace {

using Json = nlohmann::ordered_json;

Json TileJson(const Tile& tile) {
    // Made an array from the start: a default Json is null, so a tile without notes would
    // otherwise store null instead of [].
    Json notes = Json::array();
    for (const ChartNote& n : tile.notes)
        notes.push_back({{"id", n.id}, {"appear", n.appear}});
    return {{"start", tile.start}, {"duration", tile.duration}, {"notes", std::move(notes)}};
}

int IntField(const Json& object, const char* key, const std::string& where) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_number_integer()) {
        throw Error(where + ": \"" + key + "\" must be an integer");
    }
    // Read as 64 bits so that 3000000000, say, arrives whole and fails the range test instead of
    // being cut to an int.
    const auto value = it->get<std::int64_t>();
    if (value < INT32_MIN || value > INT32_MAX)
        throw Error(where + ": \"" + key + "\" is out of range");
    return static_cast<int>(value);
}

// The result refers into object, which must outlive it; the loops in ChartFromJson run while doc
// is alive.
const Json& ArrayField(const Json& object, const char* key, const std::string& where) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_array())
        throw Error(where + ": \"" + key + "\" must be an array");
    return *it;
}

[[noreturn]] void Broken(std::size_t tile, const std::string& what) {
    throw Error("tile " + std::to_string(tile) + ": " + what);
}

}  // namespace

std::string ChartToJson(const Chart& chart, bool readable) {
    Json head = {{"bpm", chart.bpm}, {"tickPerTile", chart.tickPerTile}, {"author", chart.author}};
    if (!readable) {
        Json all = head;
        all["tiles"] = Json::array();
        for (const Tile& t : chart.tiles)
            all["tiles"].push_back(TileJson(t));
        return all.dump();
    }
    std::string text = head.dump(-1, ' ', false);
    text.pop_back();  // reopen the object to append the tiles, one per line
    text += ",\n \"tiles\": [";
    for (std::size_t i = 0; i < chart.tiles.size(); ++i) {
        text += i == 0 ? "\n  " : ",\n  ";
        text += TileJson(chart.tiles[i]).dump();
    }
    // Closes the array and then the object whose brace was popped off; with no tiles only white
    // space stands between the brackets, which is still valid JSON.
    text += "\n ]}\n";
    return text;
}

Chart ChartFromJson(std::string_view json) {
    // With exceptions turned off, a syntax error comes back as a discarded value, which the next
    // line turns into an Error.
    Json doc = Json::parse(json, nullptr, false);
    if (doc.is_discarded()) throw Error("the chart is not valid JSON");
    if (!doc.is_object()) throw Error("the chart is not a JSON object");
    Chart chart;
    chart.bpm = IntField(doc, "bpm", "chart");
    chart.tickPerTile = IntField(doc, "tickPerTile", "chart");
    auto author = doc.find("author");
    if (author == doc.end() || !author->is_string())
        throw Error("chart: \"author\" must be a string");
    chart.author = author->get<std::string>();
    for (const Json& t : ArrayField(doc, "tiles", "chart")) {
        // One tile is appended per round, so the count so far is this tile's index, from 0.
        const std::string where = "tile " + std::to_string(chart.tiles.size());
        if (!t.is_object()) throw Error(where + " is not an object");
        Tile tile{IntField(t, "start", where), IntField(t, "duration", where), {}};
        for (const Json& n : ArrayField(t, "notes", where)) {
            if (!n.is_object()) throw Error(where + ": a note is not an object");
            tile.notes.push_back(ChartNote{IntField(n, "id", where), IntField(n, "appear", where)});
        }
        chart.tiles.push_back(std::move(tile));
    }
    return chart;
}

std::string EncodeChart(const Chart& chart) {
    return EncodeBase64(ChartToJson(chart));
}

Chart DecodeChart(std::string_view base64) {
    const std::vector<std::uint8_t> bytes = DecodeBase64(base64);
    return ChartFromJson(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void CheckChart(const Chart& chart) {
    const int t = chart.tickPerTile;
    if (t <= 0) throw Error("tickPerTile must be positive");
    if (chart.tiles.empty()) throw Error("the chart has no tiles");
    for (std::size_t i = 0; i < chart.tiles.size(); ++i) {
        const Tile& tile = chart.tiles[i];
        if (tile.start < 0 || tile.duration <= 0) Broken(i, "negative start or empty duration");
        if (tile.notes.empty()) Broken(i, "no notes");
        if (i + 1 < chart.tiles.size()) {
            const int next = chart.tiles[i + 1].start;
            if (next - tile.start < t) Broken(i, "the next tile starts less than one tile later");
            // A tile of at most t ticks already ends by the next start, thanks to the gap test
            // above. A longer one may just touch it: with t = 10, start 0 and the next start 20, a
            // duration of 20 passes and 25 throws.
            if (tile.duration > t && tile.start + tile.duration > next) {
                Broken(i, "the long tile runs into the next tile");
            }
        }
        for (const ChartNote& n : tile.notes) {
            if (n.id < kLowestNote || n.id > kHighestNote)
                Broken(i, "note outside the piano's range");
            if (n.appear != 0 && n.appear <= tile.start)
                Broken(i, "a delayed note is not after the tile's start");
        }
    }
}

}  // namespace keyrain::chart
