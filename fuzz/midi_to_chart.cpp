// The MIDI converter's whole path on any bytes: a MIDI file or the reader's Error, then a chart
// or the converter's Error (never another exception). A chart it makes is one the game reads
// back unchanged and lays out with one record per tile.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "chart/chart_reader.h"
#include "midi/converter.h"
#include "midi/error.h"
#include "midi/game_view.h"
#include "midi/midi_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace keyrain::chart;
    Chart chart;
    try {
        chart = ConvertToChart(ParseMidi(std::span(data, size)), ConvertOptions{});
    } catch (const Error&) {
        return 0;  // not MIDI, no notes, or a song no chart can hold: refused with a message
    }
    const auto read = keyrain::ParseChart(EncodeChart(chart));
    if (!read || !(read.value() == chart)) std::abort();
    if (ViewAsGame(chart).size() != chart.lstTiles.size()) std::abort();
    return 0;
}
