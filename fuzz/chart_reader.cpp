// Fuzzes chart reading. Any bytes, as a chart file or as the JSON inside one, give a chart or a
// message, never a crash, and a chart read is laid out as the game does it. On the raw bytes
// the JSON reader must agree with nlohmann's parser on what is JSON, and its typed readers with
// its own Skip; the quick pass over plain charts must read what it takes as the checked reader
// does.
#include "chart/chart_reader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "chart/chart_quick.h"
#include "chart/tile_layout.h"
#include "platform/text/codec.h"
#include "platform/text/json_reader.h"

namespace {

using keyrain::platform::JsonFault;
using keyrain::platform::JsonReader;
using keyrain::platform::JsonType;

// Walks any document through the typed readers, the way callers do.
bool Walk(JsonReader& r) {
    switch (r.Peek()) {
        case JsonType::Object: {
            r.BeginObject();
            std::string_view key;
            while (r.NextMember(key))
                if (!Walk(r)) return false;
            return r.EndObject();
        }
        case JsonType::Array:
            r.BeginArray();
            while (r.NextElement())
                if (!Walk(r)) return false;
            return r.EndArray();
        case JsonType::String: {
            std::string s;
            return r.ReadString(s);
        }
        case JsonType::Number: {
            double d = 0;
            return r.ReadDouble(d);
        }
        case JsonType::Bool: {
            bool b = false;
            return r.ReadBool(b);
        }
        case JsonType::Null:
            return r.ReadNull();
        case JsonType::None:
            break;
    }
    return r.Skip();
}

void Check(bool holds) {
    if (!holds) std::abort();
}

// Lays a read chart out in the game's usual and in its tallest tile height. Nothing may
// overflow (the sanitizer stops the run), and each record must match its entry as worked out
// here in 64 bits: long exactly when its height passes S + 5, S high when not long, and a long
// last tile as high as its duration.
void LayOut(const keyrain::InfoDataSong& chart) {
    static keyrain::TileRun tiles;
    for (const std::int32_t S : {320, keyrain::kMaxTileHeight}) {
        keyrain::TileLayout layout;
        layout.S = S;
        std::int32_t xPosOld = 0;
        keyrain::platform::Random random(1);
        keyrain::GenerateTiles(chart, layout, xPosOld, random, tiles);
        std::size_t k = 0;
        for (std::size_t i = 0; i < chart.lstTiles.size(); ++i) {
            const keyrain::ChartEntry& entry = chart.lstTiles[i];
            if (entry.notes.empty()) continue;
            Check(k < tiles.size());
            const keyrain::InfoDataTiles& tile = tiles[k++];
            const std::int64_t height = std::int64_t{entry.duration} * S / chart.tickPerTile;
            Check(tile.isLongNotes == (height > S + 5));
            if (!tile.isLongNotes) Check(tile.duration == S);
            if (tile.isLongNotes && i + 1 == chart.lstTiles.size()) Check(tile.duration == height);
            Check(tile.lstKey.size() == entry.notes.size() &&
                  tile.lstAppear.size() == entry.notes.size());
        }
        Check(k == tiles.size());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // The bytes as the chart file, and as the JSON inside one.
    if (const auto file = keyrain::ParseChart(bytes)) LayOut(file.value());
    const auto chart = keyrain::ParseChart(keyrain::platform::EncodeBase64(bytes));
    if (chart) LayOut(chart.value());

    // What the quick pass takes is JSON and a chart: the checked reader reads it to the same
    // chart, or refuses it for the values only (a tick per tile or a bound).
    keyrain::InfoDataSong plain;
    if (keyrain::ReadPlainChart(bytes, plain)) {
        const auto checked = keyrain::ReadCheckedChart(bytes);
        const bool sound = plain.tickPerTile > 0 && keyrain::CheckChartBounds(plain);
        Check(checked.ok() == sound);
        if (sound) Check(checked.value() == plain);
        Check(nlohmann::json::accept(bytes));
    }

    JsonReader skipped(bytes);
    const bool json = skipped.Skip();
    Check(json == skipped.done());
    if (chart) Check(json);

    // Reading values checks the text exactly as skipping them does; only what a value holds
    // (a number past a double's range) can fail the one and not the other.
    JsonReader walked(bytes);
    const bool read = Walk(walked);
    if (read) {
        Check(json && walked.done());
    } else if (walked.fault() == JsonFault::Syntax) {
        Check(!json && walked.error() == skipped.error());
    } else {
        Check(walked.fault() == JsonFault::Shape);
    }

    // The same verdict as an independent parser, but for nesting the reader does not go to,
    // NUL bytes (which that parser takes as the end of the text) and numbers past a double's
    // range (which it refuses).
    if (skipped.error().find("nesting deeper than") == std::string::npos &&
        bytes.find('\0') == std::string_view::npos)
        Check(json == nlohmann::json::accept(bytes) || (json && !read));
    return 0;
}
