// MIDI -> chart. The melody becomes the tiles; everything else sounds as the notes of the
// tile that is on screen when it starts.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "midi/chart.h"
#include "midi/midi_file.h"
#include "midi/note_value.h"

namespace keyrain::chart {

// One voice of the file: the notes of one track on one channel (drums left out).
struct Part {
    std::string label;  // the track's name, or "track N"
    int track = 0;      // index in MidiFile::tracks
    int channel = 0;
    std::vector<MidiNote> notes;
    double meanPitch = 0;
};

std::vector<Part> SplitParts(const MidiFile& midi);

struct ConvertOptions {
    // A part number as listed by SplitParts (1-based) or a track name; empty: a part named
    // "melody", else one named as a lead or right hand, else the highest of the parts with
    // many notes that are held (never drums, nor a part named as a bass or left hand).
    std::string melody;
    std::optional<NoteValue> tile;  // empty: the note value lasting closest to a quarter second
    std::optional<NoteValue>
        hold;  // shortest melody note held as a long tile; empty: from the rhythm
    std::string author;
    bool doubles = true;
    // A melody part that plays both hands of a piano (chords spread wide, most onsets with
    // several notes) is split by pitch: the upper line is tapped, the rest sounds with it.
    bool splitHands = false;
    // A single melody note on a beat where the accompaniment strikes too may become a double.
    bool handDoubles = false;
    // At most this many tile rows of song (0: no limit); a longer one ends at a phrase end.
    int maxRows = 0;
};

struct ConvertReport {
    int melodyPart = 0;  // 1-based
    NoteValue tile;
    int tickPerTile = 0;
    int holdTicks = 0;
    int tiles = 0;
    int longTiles = 0;
    int doubles = 0;
    int mergedMelodyNotes =
        0;                    // melody notes too close to their neighbours for a tile of their own
    int movedNotes = 0;       // delayed notes moved a little so the game would not see a double
    int droppedNotes = 0;     // notes before the first tile
    bool handsSplit = false;  // the melody part was split into its two hands
    int cutTiles = 0;         // tiles left out past maxRows
};

// Throws Error when the file has nothing to play or an option does not fit it.
Chart ConvertToChart(const MidiFile& midi, const ConvertOptions& options,
                     ConvertReport* report = nullptr);

// Reads `in`, converts it and, when `out` is given, writes the encoded chart there whole or
// not at all: on any Error nothing is written and an existing `out` stays as it was.
Chart ConvertMidiFile(const std::filesystem::path& in,
                      const std::optional<std::filesystem::path>& out,
                      const ConvertOptions& options, ConvertReport* report = nullptr);

}  // namespace keyrain::chart
