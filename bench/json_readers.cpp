// The game's JSON readers side by side on the text they are kept for: the shipped charts (decoded
// from their files first, so each figure is the reading alone) read by the quick chart pass, by
// the checked pull reader and, for comparison, by the library's tree with the member accessors;
// and the shipped catalogue read through the library's tree (ParseCatalogue) and by the pull
// reader. Each run reads every shipped chart (or the catalogue) once.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "chart/chart_quick.h"
#include "chart/chart_reader.h"
#include "data/catalogue.h"
#include "platform/text/codec.h"
#include "platform/text/json_members.h"
#include "platform/text/json_reader.h"

namespace keyrain {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

const fs::path kAssets = KEYRAIN_TEST_ASSET_DIR;

// Every shipped chart's JSON.
const std::vector<std::string>& ShippedCharts() {
    static const std::vector<std::string> charts = [] {
        std::vector<std::string> out;
        for (const auto& file : fs::directory_iterator(kAssets / "metadata")) {
            auto json = platform::DecodeBase64(ReadFile(file.path()));
            if (json) out.push_back(std::move(json.value()));
        }
        return out;
    }();
    return charts;
}

// A chart read through the library's tree and the member accessors, as the catalogue is read.
bool ReadTreeChart(std::string_view json, InfoDataSong& song) {
    auto doc = platform::ParseJson(json);
    if (!doc) return false;
    auto tick = platform::json::Int(doc.value(), "tickPerTile");
    auto tiles = platform::json::Array(doc.value(), "tiles");
    if (!tick || !tiles) return false;
    song.tickPerTile = tick.value();
    song.lstTiles.clear();
    for (const auto& t : *tiles.value()) {
        auto start = platform::json::Int(t, "start");
        auto duration = platform::json::Int(t, "duration");
        auto notes = platform::json::Array(t, "notes");
        if (!start || !duration || !notes) return false;
        std::vector<ChartNote> read;
        for (const auto& n : *notes.value()) {
            auto id = platform::json::Int(n, "id");
            auto appear = platform::json::Int(n, "appear");
            if (!id || !appear) return false;
            read.push_back({id.value(), appear.value()});
        }
        ChartEntry& entry = song.lstTiles.emplace_back();
        entry.start = start.value();
        entry.duration = duration.value();
        entry.notes.assign(read.data(), read.data() + read.size());
    }
    return true;
}

template <class Read>
void ReadCharts(benchmark::State& state, Read read) {
    const std::vector<std::string>& charts = ShippedCharts();
    if (charts.empty()) {
        state.SkipWithError("no shipped charts");
        return;
    }
    std::size_t bytes = 0;
    for (const std::string& json : charts)
        bytes += json.size();
    InfoDataSong song;
    for (auto _ : state)
        for (const std::string& json : charts) {
            if (!read(json, song)) {
                state.SkipWithError("a shipped chart did not read");
                return;
            }
            benchmark::DoNotOptimize(song.lstTiles.data());
        }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["charts"] = static_cast<double>(charts.size());
}

void ChartsQuickPass(benchmark::State& state) {
    ReadCharts(state, [](std::string_view json, InfoDataSong& song) {
        return ReadPlainChart(json, song);
    });
}
BENCHMARK(ChartsQuickPass)->Unit(benchmark::kMicrosecond);

void ChartsPullReader(benchmark::State& state) {
    ReadCharts(state, [](std::string_view json, InfoDataSong& song) {
        auto read = ReadCheckedChart(json);
        if (read) song = std::move(read.value());
        return static_cast<bool>(read);
    });
}
BENCHMARK(ChartsPullReader)->Unit(benchmark::kMicrosecond);

void ChartsLibraryTree(benchmark::State& state) {
    ReadCharts(state, ReadTreeChart);
}
BENCHMARK(ChartsLibraryTree)->Unit(benchmark::kMicrosecond);

// The catalogue's members by the pull reader, to weigh against ParseCatalogue's tree.
bool ReadPullCatalogue(std::string_view json, std::vector<InfoDataLevel>& out) {
    platform::JsonReader r(json);
    out.clear();
    std::string_view key;
    r.BeginObject();
    while (r.NextMember(key)) {
        if (key != "Level") {
            r.Skip();
            continue;
        }
        r.BeginArray();
        while (r.NextElement()) {
            std::int32_t id = 0, status = 0, rank = 0, price = 0;
            std::string name, singer;
            r.BeginObject();
            while (r.NextMember(key)) {
                if (key == "id")
                    r.ReadInt32(id);
                else if (key == "name")
                    r.ReadString(name);
                else if (key == "singer")
                    r.ReadString(singer);
                else if (key == "status")
                    r.ReadInt32(status);
                else if (key == "rank")
                    r.ReadInt32(rank);
                else if (key == "price")
                    r.ReadInt32(price);
                else
                    r.Skip();
            }
            r.EndObject();
            out.emplace_back(id, std::move(name), std::move(singer), status, rank, price);
        }
        r.EndArray();
    }
    r.EndObject();
    return r.done();
}

const std::string& ShippedCatalogue() {
    static const std::string text = ReadFile(kAssets / "Data" / "Catalogue.json");
    return text;
}

void CatalogueLibraryTree(benchmark::State& state) {
    for (auto _ : state) {
        auto levels = ParseCatalogue(ShippedCatalogue());
        if (!levels) {
            state.SkipWithError(levels.error().c_str());
            return;
        }
        benchmark::DoNotOptimize(levels.value().data());
    }
}
BENCHMARK(CatalogueLibraryTree)->Unit(benchmark::kMicrosecond);

void CataloguePullReader(benchmark::State& state) {
    std::vector<InfoDataLevel> levels;
    for (auto _ : state) {
        if (!ReadPullCatalogue(ShippedCatalogue(), levels)) {
            state.SkipWithError("the catalogue did not read");
            return;
        }
        benchmark::DoNotOptimize(levels.data());
    }
}
BENCHMARK(CataloguePullReader)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace keyrain
