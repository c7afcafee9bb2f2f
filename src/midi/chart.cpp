/*
 * Turns charts into their stored text and back, and checks the rules a chart must keep.
 * EncodeChart wraps the compact form of ChartToJson in Base64, and DecodeChart leaves the reading
 * to ParseChart. Neither calls CheckChart, so a caller that needs those rules must run it. Failed
 * reads and broken rules are thrown as Error.
 */
#include "midi/chart.h"

#include <nlohmann/json.hpp>

#include "chart/chart_reader.h"
#include "midi/error.h"
#include "platform/text/codec.h"

namespace keyrain::chart {
namespace {

using Json = nlohmann::ordered_json;

Json TileJson(const Tile& tile) {
    Json notes = Json::array();
    for (const ChartNote& n : tile.notes)
        notes.push_back({{"id", n.id}, {"appear", n.appear}});
    return {{"start", tile.start}, {"duration", tile.duration}, {"notes", std::move(notes)}};
}

// The index in the message counts from 0.
[[noreturn]] void Broken(std::size_t tile, const std::string& what) {
    throw Error("tile " + std::to_string(tile) + ": " + what);
}

}  // namespace

std::string ChartToJson(const Chart& chart, bool readable) {
    // The model's field is bmp, but the stored key is "bpm".
    Json head = {{"bpm", chart.bmp}, {"tickPerTile", chart.tickPerTile}, {"author", chart.author}};
    if (!readable) {
        Json all = head;
        all["tiles"] = Json::array();
        for (const Tile& t : chart.lstTiles)
            all["tiles"].push_back(TileJson(t));
        return all.dump();
    }
    std::string text = head.dump(-1, ' ', false);
    text.pop_back();  // reopen the object to append the tiles, one per line
    text += ",\n \"tiles\": [";
    for (std::size_t i = 0; i < chart.lstTiles.size(); ++i) {
        // The separator goes before each tile, so no comma trails the last one and an empty list
        // is still valid JSON.
        text += i == 0 ? "\n  " : ",\n  ";
        text += TileJson(chart.lstTiles[i]).dump();
    }
    text += "\n ]}\n";
    return text;
}

std::string EncodeChart(const Chart& chart) {
    return platform::EncodeBase64(ChartToJson(chart));
}

Chart DecodeChart(std::string_view base64) {
    auto chart = ParseChart(base64);
    if (!chart) throw Error("the chart " + chart.error());
    return std::move(chart).value();
}

void CheckChart(const Chart& chart) {
    const int t = chart.tickPerTile;
    if (t <= 0) throw Error("tickPerTile must be positive");
    if (chart.lstTiles.empty()) throw Error("the chart has no tiles");
    if (auto bounds = CheckChartBounds(chart); !bounds) throw Error(bounds.error());
    for (std::size_t i = 0; i < chart.lstTiles.size(); ++i) {
        const Tile& tile = chart.lstTiles[i];
        if (tile.start < 0 || tile.duration <= 0) Broken(i, "negative start or empty duration");
        if (tile.notes.empty()) Broken(i, "no notes");
        if (i + 1 < chart.lstTiles.size()) {
            const int next = chart.lstTiles[i + 1].start;
            // With t = 120, a tile at 240 needs the next at 360 or later. This spacing already
            // leaves room for tiles no longer than t, so only longer ones are checked below.
            if (next - tile.start < t) Broken(i, "the next tile starts less than one tile later");
            if (tile.duration > t && tile.start + tile.duration > next) {
                Broken(i, "the long tile runs into the next tile");
            }
        }
        for (const ChartNote& n : tile.notes) {
            if (n.id < kLowestNote || n.id > kHighestNote)
                Broken(i, "note outside the piano's range");
            // appear is a tick on the song's own scale, not an offset, and 0 means no delay: in a
            // tile starting at 480, 510 passes and 480 is refused.
            if (n.appear != 0 && n.appear <= tile.start)
                Broken(i, "a delayed note is not after the tile's start");
        }
    }
}

}  // namespace keyrain::chart
