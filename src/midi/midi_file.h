// A Standard MIDI File reduced to what charts need: notes per track, tempo, metre and key.
// The same model is what the parser returns and what the writer takes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace keyrain::chart {

struct MidiNote {
    std::int32_t start = 0;     // absolute tick
    std::int32_t duration = 0;  // ticks; 0 when the note was released at its own onset
    std::uint8_t pitch = 0;
    std::uint8_t velocity = 0;
    std::uint8_t channel = 0;
    friend bool operator==(const MidiNote&, const MidiNote&) = default;
};

struct MidiTrack {
    std::string name;             // the first Track Name meta event, or empty
    std::vector<MidiNote> notes;  // ordered by start
    friend bool operator==(const MidiTrack&, const MidiTrack&) = default;
};

struct TempoChange {
    std::int32_t tick = 0;
    std::uint32_t microsPerQuarter = 500000;
    friend bool operator==(const TempoChange&, const TempoChange&) = default;
};

struct TimeSignature {
    std::int32_t tick = 0;
    int numerator = 4;
    int denominator = 4;
    friend bool operator==(const TimeSignature&, const TimeSignature&) = default;
};

struct KeySignature {
    std::int32_t tick = 0;
    int sharps = 0;  // negative: flats
    bool minor = false;
    friend bool operator==(const KeySignature&, const KeySignature&) = default;
};

struct MidiFile {
    int format = 1;
    int ticksPerQuarter = 480;
    // Karaoke files name the song in text events beginning "@T": the title, then the singer.
    std::vector<std::string> titleLines;
    std::vector<MidiTrack> tracks;
    // Conductor events of every track, ordered by tick.
    std::vector<TempoChange> tempos;
    std::vector<TimeSignature> timeSignatures;
    std::vector<KeySignature> keySignatures;
    friend bool operator==(const MidiFile&, const MidiFile&) = default;
};

// Ticks stay within int32 so every later sum of two ticks is safe.
inline constexpr std::int32_t kMaxMidiTick = 0x3FFFFFFF;

// Parses a file of format 0, 1 or 2 (whose sequences play one after another), bare or in a
// RIFF "RMID" wrapper. A division in SMPTE frames becomes ticks per quarter at a steady
// 60 quarters a minute, so every tick keeps its time. Throws Error naming the offset and the
// fault for anything truncated, malformed or unsupported.
MidiFile ParseMidi(std::span<const std::uint8_t> bytes);

// The Standard MIDI File inside a RIFF "RMID" file, or `bytes` as they are when they are not
// one. Throws Error for a RIFF file without its "data" chunk.
std::span<const std::uint8_t> UnwrapRiff(std::span<const std::uint8_t> bytes);

// Writes a format 0 or 1 file: conductor events go to the first track, note-offs are written
// as note-on with velocity 0 under running status. Throws Error for values a file cannot hold.
std::vector<std::uint8_t> WriteMidi(const MidiFile& file);

}  // namespace keyrain::chart
