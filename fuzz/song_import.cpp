// A player's file made into a song, on any bytes: a song or one of the player's messages,
// never an exception. A song's chart is one the game reads back unchanged, no longer than a
// song may last, and never busier than a player can tap.
#include "midi/song_import.h"

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "chart/chart_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace keyrain::chart;
    const ImportResult imported = ImportMidi(std::span(data, size), "fuzz.mid");
    if (!imported.song) {
        static constexpr std::string_view kMessages[] = {
            "This is not a MIDI file", "This MIDI file is damaged", "This file has no notes",
            "This song cannot be made into tiles"};
        for (std::string_view m : kMessages)
            if (imported.message == m) return 0;
        std::abort();
    }
    const ImportedSong& song = *imported.song;
    const auto read = keyrain::ParseChart(EncodeChart(song.chart));
    if (!read || !(read.value() == song.chart)) std::abort();
    if (song.facts.tiles != static_cast<int>(song.chart.lstTiles.size())) std::abort();
    // The last tile may run on past the cut by its own length only.
    if (song.facts.seconds > kMaxSongSeconds + 20 || song.facts.peakTapsPerSecond > 10)
        std::abort();
    if (song.title.empty() || song.singer.empty()) std::abort();
    return 0;
}
