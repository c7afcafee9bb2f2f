// A player's MIDI file made into a song: the chart, its title and singer, how it plays at the
// game's speed and its difficulty. A file that cannot be a song is one message in the player's
// words, with the technical cause kept apart for the log.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "midi/chart.h"

namespace keyrain::chart {

// The game's column speed and tile height (canvas units): one tile row passes in 0.21 s.
inline constexpr double kGameSpeed = 1500;
inline constexpr int kGameRowHeight = 320;
// A player's song lasts at most this long at the game's speed; a longer file is cut.
inline constexpr double kMaxSongSeconds = 240;
// Larger files are refused before they are read: no song needs so many bytes.
inline constexpr std::uintmax_t kMaxSongFileBytes = 8u << 20;

// How a chart plays at the game's speed: taps count both tiles of a double.
struct SongFacts {
    int tiles = 0;
    int taps = 0;
    double seconds = 0;  // from the first tile's start to the last tile's end
    double tapsPerSecond = 0;
    double peakTapsPerSecond = 0;  // the busiest two seconds
    int rank = 0;                  // difficulty, 0 to 3: the row shows rank + 1 bars
};

SongFacts MeasureSong(const Chart& chart);

// The difficulty rank of a song that asks this many taps a second, shipped or imported.
int DifficultyRank(double tapsPerSecond);

struct ImportedSong {
    std::string title;
    std::string singer;
    Chart chart;
    SongFacts facts;
    std::uint64_t hash = 0;  // of the file's bytes: progress follows the content
};

struct ImportResult {
    std::optional<ImportedSong> song;
    std::string message;  // why not, for the player ("This is not a MIDI file")
    std::string cause;    // why not, for the log
};

// The hash progress is kept under, as 16 lower-case hex digits.
std::uint64_t ContentHash(std::span<const std::uint8_t> bytes);
std::string HashText(std::uint64_t hash);

// Whether a file name is one the songs folder takes (.mid, .midi, .kar, .rmi, any case).
bool IsSongFileName(const std::filesystem::path& name);

// `fileName` names the song when its file does not.
ImportResult ImportMidi(std::span<const std::uint8_t> bytes, std::string_view fileName);
// Reads the file (a file over kMaxSongFileBytes is refused unread) and imports it.
ImportResult ImportMidiFile(const std::filesystem::path& path);

}  // namespace keyrain::chart
