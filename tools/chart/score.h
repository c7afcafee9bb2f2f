// Our text score: a song written as readable bars, one section per part. The format is
// documented in content/songs/README.md.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "midi/midi_file.h"
#include "midi/note_value.h"

namespace keyrain::chart {

inline constexpr int kScoreTicksPerQuarter = 480;

struct Score {
    std::string title;
    std::string composer;
    int tempo = 120;  // quarter notes per minute
    TimeSignature time;
    std::optional<KeySignature> key;
    // Hints for the chart converter; the MIDI file does not carry them.
    std::optional<NoteValue> tile;
    std::optional<NoteValue> hold;
    bool doubles = true;
    // Format 1: a conductor track named after the title, then one track per section in the
    // order written, the first on channel 1, the next on channel 2 and so on.
    MidiFile midi;
};

// Throws Error as "<source>:<line>:<column>: <what>" for anything it cannot read, and for bars
// that do not fill the metre (only the first and last bar may be short), ties to nothing and
// sections of different lengths.
Score ParseScore(std::string_view text, std::string_view source);

}  // namespace keyrain::chart
