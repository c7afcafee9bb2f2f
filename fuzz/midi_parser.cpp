// Any bytes: the MIDI reader returns a file or throws Error; whatever it returns of format 0 or 1
// the writer can write and the reader read again (format 2 is read, never written).
// (midi_to_chart goes on to the chart.)
#include <cstdint>
#include <cstdlib>
#include <span>

#include "midi/error.h"
#include "midi/midi_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace keyrain::chart;
    MidiFile file;
    try {
        file = ParseMidi(std::span(data, size));
    } catch (const Error&) {
        return 0;
    }
    if (file.format == 2) return 0;
    // Throws only for what the reader could never have produced: then abort.
    ParseMidi(WriteMidi(file));
    return 0;
}
