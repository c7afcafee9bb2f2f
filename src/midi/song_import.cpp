/*
 * Turns a MIDI file into a playable song with a title, a singer, measured facts and a hash, or
 * into a refusal with a message for the player and a technical cause. ImportMidiFile checks and
 * reads the file and hands its bytes to ImportMidi, which parses them, converts them to a chart,
 * picks names and measures the result. Errors thrown by the parser and the converter are caught
 * there and turned into refusals, partly by searching their message text, so those wordings matter
 * here.
 */
#include "midi/song_import.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "midi/converter.h"
#include "midi/error.h"
#include "midi/game_view.h"
#include "midi/midi_file.h"

namespace keyrain::chart {
namespace {

namespace fs = std::filesystem;

// Counted in UTF-8 bytes, not characters.
constexpr std::size_t kMaxNameBytes = 80;

ImportResult Refuse(std::string message, std::string cause) {
    return ImportResult{std::nullopt, std::move(message), std::move(cause)};
}

// The lead byte gives the length of the sequence, and each byte after it must have the form
// 10xxxxxx. A sequence cut off by the end of the text is invalid.
bool ValidUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const std::size_t n = c < 0x80         ? 1
                              : (c >> 5) == 6  ? 2
                              : (c >> 4) == 14 ? 3
                              : (c >> 3) == 30 ? 4
                                               : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
        i += n;
    }
    return true;
}

// Text of a file's meta event as a label can show it: control characters gone, spaces
// trimmed, old files' Latin-1 turned into UTF-8, and not too long.
std::string Clean(std::string_view raw) {
    std::string text;
    if (ValidUtf8(raw)) {
        text = raw;
    } else {
        for (char ch : raw) {
            const auto c = static_cast<unsigned char>(ch);
            if (c < 0x80) {
                text += ch;
            } else {
                // A Latin-1 byte is its own code point and needs two bytes in UTF-8: 0xE9 becomes
                // 0xC3 0xA9.
                text += static_cast<char>(0xC0 | (c >> 6));
                text += static_cast<char>(0x80 | (c & 0x3F));
            }
        }
    }
    std::string out;
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        // Control characters turn into spaces before the test for repeats, so a tab or line break
        // between words leaves a single space and one at the start leaves nothing.
        if (c < 0x20 || c == 0x7F) ch = ' ';
        if (ch == ' ' && (out.empty() || out.back() == ' ')) continue;
        out += ch;
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    if (out.size() > kMaxNameBytes) {
        std::size_t cut = kMaxNameBytes;
        // `out[cut]` is the first byte to be dropped. While it is a continuation byte the cut
        // would split a character, so it moves back to that character's lead byte, which is
        // dropped as well. The shortened text can end in a space again, hence the second trim.
        while (cut > 0 && (static_cast<unsigned char>(out[cut]) >> 6) == 2)
            --cut;  // not inside a character
        out.resize(cut);
        while (!out.empty() && out.back() == ' ')
            out.pop_back();
    }
    return out;
}

std::string Lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A name a sequencer gives any track ("Track 1", "Untitled") says nothing of the song.
bool Generic(const std::string& name) {
    const std::string l = Lower(name);
    static constexpr std::array kWords{
        "untitled", "track",   "tempo",  "conductor", "sequence", "new song",  "song", "title",
        "noname",   "no name", "master", "control",   "setup",    "copyright", "midi", "generated"};
    // Compares beginnings, so "track" also catches "Track 12".
    for (const char* w : kWords)
        if (l.starts_with(w)) return true;
    // Names of a single character, or made only of digits, spaces and dashes, are treated as
    // generic too.
    return l.size() < 2 || std::all_of(l.begin(), l.end(), [](char c) {
               return std::isdigit(static_cast<unsigned char>(c)) || c == ' ' || c == '-';
           });
}

struct Names {
    std::string title;
    std::string singer;
};

// Title and singer from the file's karaoke lines, else from the name of its first track when
// that one holds no notes (or is the only one); else from the file's name, "Singer - Title"
// split. Without a singer the file's name stands there, so the player knows the file.
Names NamesOf(const MidiFile& midi, std::string_view fileName) {
    Names names;
    if (!midi.titleLines.empty()) {
        names.title = Clean(midi.titleLines[0]);
        if (midi.titleLines.size() > 1) names.singer = Clean(midi.titleLines[1]);
    }
    if (names.title.empty() && !midi.tracks.empty() &&
        (midi.tracks.size() == 1 || midi.tracks.front().notes.empty())) {
        const std::string name = Clean(midi.tracks.front().name);
        if (!Generic(name)) names.title = name;
    }
    const fs::path file(fileName);
    if (names.title.empty()) {
        std::string stem = Clean(file.stem().string());
        // Underscores are replaced before the split, so "Singer_-_Blue_Sky.mid" gives the singer
        // "Singer" and the title "Blue Sky".
        for (char& c : stem)
            if (c == '_') c = ' ';
        if (const auto dash = stem.find(" - "); dash != std::string::npos && dash > 0) {
            names.singer = Clean(stem.substr(0, dash));
            stem = Clean(stem.substr(dash + 3));
        }
        names.title = stem.empty() ? Clean(file.filename().string()) : stem;
    }
    if (names.singer.empty()) names.singer = Clean(file.filename().string());
    if (names.title.empty()) names.title = "Untitled";
    return names;
}

// What the tool would call a refusal of the parser, in the player's words.
std::string ParseRefusal(const std::string& cause) {
    // These phrases are parts of the messages thrown in midi_file.cpp and must be changed together
    // with them; any other cause is reported as damage.
    const bool notMidi = cause.find("not a Standard MIDI File") != std::string::npos ||
                         cause.find("truncated header") != std::string::npos ||
                         cause.find("holds no MIDI") != std::string::npos;
    return notMidi ? "This is not a MIDI file" : "This MIDI file is damaged";
}

}  // namespace

SongFacts MeasureSong(const Chart& chart) {
    SongFacts facts;
    const TileRun run = ViewAsGame(chart, kGameRowHeight);
    facts.tiles = static_cast<int>(run.size());
    // An empty run keeps the default facts, and the code below needs a first and a last tile.
    if (run.empty()) return facts;
    std::vector<double> at;  // each tap's time at the game's speed
    for (const InfoDataTiles& t : run) {
        // Distance along the run divided by the speed gives seconds, counted from the first tile.
        const double when = (t.yPos - run.front().yPos) / kGameSpeed;
        at.push_back(when);
        // A double tile is two taps at the same moment, so its time goes in twice.
        if (t.isDouble) at.push_back(when);
    }
    facts.taps = static_cast<int>(at.size());
    const InfoDataTiles& last = run.back();
    // Runs to the end of the last tile, not to its start, so a long final note counts in full.
    facts.seconds = (last.yPos + last.duration - run.front().yPos) / kGameSpeed;
    facts.tapsPerSecond = facts.seconds > 0 ? facts.taps / facts.seconds : 0;
    constexpr double kWindow = 2;
    std::size_t from = 0;
    for (std::size_t i = 0; i < at.size(); ++i) {
        // Slides a window over the taps, which relies on their times being in ascending order.
        // Taps exactly two seconds apart do not share a window: with taps at 0, 0.5, 1 and 2, the
        // last one drops the first and counts 3, or 1.5 a second. The loop stops at `i` at the
        // latest, where the difference is 0.
        while (at[i] - at[from] >= kWindow)
            ++from;
        facts.peakTapsPerSecond =
            std::max(facts.peakTapsPerSecond, static_cast<double>(i - from + 1) / kWindow);
    }
    facts.rank = DifficultyRank(facts.tapsPerSecond);
    return facts;
}

int DifficultyRank(double tapsPerSecond) {
    // Bounds between the shipped songs' four ranks, in taps a second.
    constexpr std::array kBounds{2.4, 2.9, 3.3};
    // Counts the bounds that are at or below the value, so a value on a bound takes the higher
    // rank: 2.39 gives 0, 2.4 gives 1 and 3.3 gives 3.
    return static_cast<int>(std::upper_bound(kBounds.begin(), kBounds.end(), tapsPerSecond) -
                            kBounds.begin());
}

// The multiplication wraps modulo 2^64, which the hash relies on. Empty input returns the starting
// value.
std::uint64_t ContentHash(std::span<const std::uint8_t> bytes) {
    std::uint64_t h = 14695981039346656037ull;  // 64-bit FNV-1a
    for (std::uint8_t b : bytes) {
        h ^= b;
        h *= 1099511628211ull;
    }
    return h;
}

// Padded with zeros to a fixed sixteen digits; the buffer adds one place for the closing zero.
std::string HashText(std::uint64_t hash) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

// Goes by the extension alone, in upper or lower case, and does not open the file.
bool IsSongFileName(const fs::path& name) {
    const std::string ext = Lower(name.extension().string());
    return ext == ".mid" || ext == ".midi" || ext == ".kar" || ext == ".rmi";
}

ImportResult ImportMidi(std::span<const std::uint8_t> bytes, std::string_view fileName) {
    MidiFile midi;
    try {
        midi = ParseMidi(bytes);
    } catch (const Error& e) {
        return Refuse(ParseRefusal(e.what()), e.what());
    }
    ConvertOptions options;
    options.author = "Keyrain import";
    options.splitHands = true;
    options.handDoubles = true;
    // Seconds times speed is the distance the longest allowed song covers, and dividing by the row
    // height turns that into rows.
    options.maxRows = static_cast<int>(kMaxSongSeconds * kGameSpeed / kGameRowHeight);
    ImportedSong song;
    try {
        song.chart = ConvertToChart(midi, options);
    } catch (const Error& e) {
        const std::string cause = e.what();
        // Depends on the wording of the converter's error, as ParseRefusal does on the parser's.
        if (cause.find("no notes") != std::string::npos)
            return Refuse("This file has no notes", cause);
        return Refuse("This song cannot be made into tiles", cause);
    } catch (const std::logic_error& e) {
        return Refuse("This song cannot be made into tiles", e.what());
    }
    Names names = NamesOf(midi, fileName);
    song.title = std::move(names.title);
    song.singer = std::move(names.singer);
    song.facts = MeasureSong(song.chart);
    // Taken over the file's bytes alone, so a renamed copy has the same hash.
    song.hash = ContentHash(bytes);
    return ImportResult{std::move(song), {}, {}};
}

ImportResult ImportMidiFile(const fs::path& path) {
    std::error_code ec;
    const auto status = fs::status(path, ec);
    // A missing file may show in the error code or only in the status, so both are tested, and the
    // cause has its own text for when the code is clear.
    if (ec || !fs::exists(status))
        return Refuse("This file cannot be found",
                      path.string() + ": " + (ec ? ec.message() : "no such file"));
    if (!fs::is_regular_file(status))
        return Refuse("This is not a MIDI file", path.string() + ": not a regular file");
    // The size is checked before the buffer is allocated, so an oversized file costs no memory.
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) return Refuse("This file cannot be read", path.string() + ": " + ec.message());
    if (size > kMaxSongFileBytes)
        return Refuse("This file is too large to be a song",
                      path.string() + ": " + std::to_string(size) + " bytes, more than " +
                          std::to_string(kMaxSongFileBytes));
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    // Asks for exactly the size measured above, so a file that has shrunk since then is refused
    // here. An empty file passes and is turned down by the parser as too short.
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
        return Refuse("This file cannot be read", path.string() + ": read failed");
    // Passes on only the last part of the path, so no folder name can end up in a title.
    return ImportMidi(bytes, path.filename().string());
}

}  // namespace keyrain::chart
