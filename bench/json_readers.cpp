// The game's JSON readers on the text they read: the shipped charts (decoded from their files
// first, so each figure is the reading alone) by the quick chart pass, by the checked pull reader
// and, for comparison, through nlohmann's tree; the shipped catalogue (ParseCatalogue) and the
// shipped pictures' sidecars (ParseSpriteMeta), both on the pull reader. Each run reads every
// shipped chart (or the catalogue, or every sidecar) once.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "chart/chart_quick.h"
#include "chart/chart_reader.h"
#include "data/catalogue.h"
#include "platform/render/sprite.h"
#include "platform/text/codec.h"

namespace keyrain {
namespace {

namespace fs = std::filesystem;

// Opens in binary mode so the bytes reach the readers unchanged. A file that cannot be opened
// yields an empty string rather than an error.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Initialised before main runs. The function-local statics below read it only when a running
// benchmark first calls them, so it is ready by then.
const fs::path kAssets = KEYRAIN_TEST_ASSET_DIR;

// Every shipped chart's JSON.
const std::vector<std::string>& ShippedCharts() {
    // Built on the first call and kept for the process. ReadCharts asks for the list before its
    // timed loop, so file access and Base64 decoding stay out of the figures.
    static const std::vector<std::string> charts = [] {
        std::vector<std::string> out;
        for (const auto& file : fs::directory_iterator(kAssets / "metadata")) {
            auto json = platform::DecodeBase64(ReadFile(file.path()));
            // A file that does not decode is left out, so the "charts" counter gives the number of
            // charts read, not the number of files in the folder.
            if (json) out.push_back(std::move(json.value()));
        }
        return out;
    }();
    return charts;
}

// A chart read through nlohmann's tree, its members found by name and checked for type.
bool ReadTreeChart(std::string_view json, InfoDataSong& song) {
    // With exceptions off, malformed text gives a discarded value. That value is not an object, so
    // the is_object test below turns it into a false return.
    const auto doc = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
    // Leaves out untouched and returns false when the key is absent or its value is not an
    // integer: 12 passes, while 12.0 and "12" do not.
    const auto integer = [](const nlohmann::json& o, const char* key, std::int32_t& out) {
        const auto it = o.find(key);
        if (it == o.end() || !it->is_number_integer()) return false;
        out = it->get<std::int32_t>();
        return true;
    };
    if (!doc.is_object() || !integer(doc, "tickPerTile", song.tickPerTile)) return false;
    const auto tiles = doc.find("tiles");
    if (tiles == doc.end() || !tiles->is_array()) return false;
    // The caller hands in the same song for chart after chart, so the previous chart's tiles must
    // go first. A false return further down leaves the song partly filled.
    song.lstTiles.clear();
    for (const auto& t : *tiles) {
        ChartEntry entry;
        if (!t.is_object() || !integer(t, "start", entry.start) ||
            !integer(t, "duration", entry.duration))
            return false;
        const auto notes = t.find("notes");
        if (notes == t.end() || !notes->is_array()) return false;
        std::vector<ChartNote> read;
        for (const auto& n : *notes) {
            ChartNote note{};
            if (!n.is_object() || !integer(n, "id", note.id) || !integer(n, "appear", note.appear))
                return false;
            read.push_back(note);
        }
        // An empty notes array is accepted: both pointers are then equal and the entry gets no
        // notes.
        entry.notes.assign(read.data(), read.data() + read.size());
        song.lstTiles.push_back(std::move(entry));
    }
    return true;
}

// Times one way of reading charts. Read takes the JSON text and a song to fill, and returns false
// on failure, which ends the run with an error. One iteration covers the whole set, so the
// readers' times compare directly.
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
    // Declared outside the loop, so a reader receives whatever the previous chart left and has to
    // replace it, not add to it.
    InfoDataSong song;
    for (auto _ : state)
        for (const std::string& json : charts) {
            if (!read(json, song)) {
                state.SkipWithError("a shipped chart did not read");
                return;
            }
            benchmark::DoNotOptimize(song.lstTiles.data());
        }
    // For example, charts of 10,000, 20,000 and 30,000 bytes make 60,000 per iteration, so 50
    // iterations report 3,000,000 bytes, which the library turns into a rate.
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
        // The reader returns its own song, so it is moved out, not copied. On failure the song
        // keeps its old contents and the false return stops the run.
        if (read) song = std::move(read.value());
        return static_cast<bool>(read);
    });
}
BENCHMARK(ChartsPullReader)->Unit(benchmark::kMicrosecond);

void ChartsLibraryTree(benchmark::State& state) {
    ReadCharts(state, ReadTreeChart);
}
BENCHMARK(ChartsLibraryTree)->Unit(benchmark::kMicrosecond);

const std::string& ShippedCatalogue() {
    static const std::string text = ReadFile(kAssets / "Data" / "Catalogue.json");
    return text;
}

void CataloguePullReader(benchmark::State& state) {
    for (auto _ : state) {
        auto levels = ParseCatalogue(ShippedCatalogue());
        if (!levels) {
            state.SkipWithError(levels.error().c_str());
            return;
        }
        // Keeps the parse from being optimised away. The levels are destroyed at the end of each
        // pass, so freeing them is part of the measured time.
        benchmark::DoNotOptimize(levels.value().data());
    }
}
BENCHMARK(CataloguePullReader)->Unit(benchmark::kMicrosecond);

// Every shipped picture's sidecar (the JSON files under Art/), read against a picture large
// enough for any.
const std::vector<std::string>& ShippedSidecars() {
    static const std::vector<std::string> sidecars = [] {
        std::vector<std::string> out;
        for (const auto& file : fs::recursive_directory_iterator(kAssets / "Art"))
            if (file.path().extension() == ".json") out.push_back(ReadFile(file.path()));
        return out;
    }();
    return sidecars;
}

void SidecarsPullReader(benchmark::State& state) {
    // Fetched before the timed loop, so walking the folders and reading the files are not
    // measured.
    const std::vector<std::string>& sidecars = ShippedSidecars();
    if (sidecars.empty()) {
        state.SkipWithError("no shipped sidecars");
        return;
    }
    // 1,048,576, passed as both width and height, so no picture has to be opened to learn its
    // size.
    constexpr int kAnySize = 1 << 20;
    platform::SpriteMeta meta;
    std::string error;
    for (auto _ : state)
        for (const std::string& json : sidecars) {
            if (!platform::ParseSpriteMeta(json, kAnySize, kAnySize, meta, error)) {
                state.SkipWithError(error.c_str());
                return;
            }
            benchmark::DoNotOptimize(meta.icons.data());
        }
    state.counters["sidecars"] = static_cast<double>(sidecars.size());
}
BENCHMARK(SidecarsPullReader)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace keyrain
