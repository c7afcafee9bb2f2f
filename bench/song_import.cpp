// A player's MIDI file made into a song, as the songs folder is read at every start-up: one
// four-minute file of a band (a two-handed piano, a bass, drums and a lead) read and converted.
// The folder's cost at start-up is this time the number of files.
#include "midi/song_import.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "midi/midi_file.h"

namespace keyrain {
namespace {

std::vector<std::uint8_t> BandFile() {
    constexpr int kQuarter = 480;
    constexpr int kBars = 120;  // at 120 a minute: four minutes
    chart::MidiFile midi;
    midi.tempos = {{0, 500000}};
    midi.timeSignatures = {{0, 4, 4}};
    midi.tracks = {{"Song", {}}, {"Piano", {}}, {"Bass", {}}, {"Drums", {}}, {"Lead", {}}};
    for (int bar = 0; bar < kBars; ++bar) {
        const int at = bar * 4 * kQuarter;
        for (int q = 0; q < 4; ++q) {
            const int t = at + q * kQuarter;
            const auto step = static_cast<std::uint8_t>((bar * 4 + q) % 7);
            midi.tracks[1].notes.push_back(
                {t, kQuarter - 30, static_cast<std::uint8_t>(72 + step), 90, 0});
            for (int pitch : {48, 52, 55})
                midi.tracks[1].notes.push_back(
                    {t, kQuarter - 30, static_cast<std::uint8_t>(pitch + step), 70, 0});
            midi.tracks[2].notes.push_back(
                {t, kQuarter / 2, static_cast<std::uint8_t>(36 + step), 90, 1});
            for (int e = 0; e < 4; ++e)
                midi.tracks[3].notes.push_back({t + e * kQuarter / 4, 30, 42, 80, 9});
            midi.tracks[4].notes.push_back(
                {t + kQuarter / 2, kQuarter / 2, static_cast<std::uint8_t>(76 + step), 90, 2});
        }
    }
    for (chart::MidiTrack& track : midi.tracks)
        std::stable_sort(
            track.notes.begin(), track.notes.end(),
            [](const chart::MidiNote& a, const chart::MidiNote& b) { return a.start < b.start; });
    return chart::WriteMidi(midi);
}

void SongImport(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes = BandFile();
    int tiles = 0;
    for (auto _ : state) {
        const chart::ImportResult imported = chart::ImportMidi(bytes, "band.mid");
        if (!imported.song) {
            state.SkipWithError(imported.cause.c_str());
            return;
        }
        tiles = imported.song->facts.tiles;
        benchmark::DoNotOptimize(tiles);
    }
    state.counters["tiles"] = tiles;
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(SongImport)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace keyrain
