// A player's MIDI files made into songs: each fixture is written here, converted as the game
// imports it, and either played by the game with autoplay to three stars or refused with the
// player's message.
#include "midi/song_import.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "data/my_songs.h"
#include "midi/converter.h"
#include "midi/midi_file.h"
#include "support/command_output.h"
#include "support/temp_dir.h"

namespace keyrain::chart {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

constexpr int kQuarter = 480;
constexpr int kDrumPitch = 90;  // the drums' lowest: above every other part here

// `count` notes of `length` ticks from `from`, every `step` ticks, walking a scale.
std::vector<MidiNote> Line(int from, int count, int step, int length, int low, int channel = 0) {
    static constexpr std::array kScale{0, 2, 4, 5, 7, 9, 11, 12, 11, 9, 7, 5, 4, 2};
    std::vector<MidiNote> notes;
    for (int i = 0; i < count; ++i)
        notes.push_back(MidiNote{from + i * step, length,
                                 static_cast<std::uint8_t>(low + kScale[i % kScale.size()]), 90,
                                 static_cast<std::uint8_t>(channel)});
    return notes;
}

MidiFile Song(std::vector<MidiTrack> tracks, int format = 1) {
    MidiFile midi;
    midi.format = format;
    midi.ticksPerQuarter = kQuarter;
    midi.tempos = {{0, 500000}};
    midi.timeSignatures = {{0, 4, 4}};
    midi.tracks = std::move(tracks);
    return midi;
}

// Both hands of a piano on one track: a melody in quarters over chords of three in halves.
MidiFile TwoHandPiano() {
    MidiTrack piano{"Piano", Line(0, 96, kQuarter, kQuarter - 20, 72)};
    for (int bar = 0; bar < 48; ++bar)
        for (int pitch : {48, 52, 55})
            piano.notes.push_back(MidiNote{bar * 2 * kQuarter, 2 * kQuarter - 20,
                                           static_cast<std::uint8_t>(pitch), 70, 0});
    std::stable_sort(piano.notes.begin(), piano.notes.end(),
                     [](const MidiNote& a, const MidiNote& b) { return a.start < b.start; });
    return Song({piano}, 0);
}

// A lead over a bass, with a busy drum kit on the drum channel.
MidiFile DrumsAndMelody() {
    MidiTrack drums{"Drums", Line(0, 384, kQuarter / 4, 30, kDrumPitch, 9)};
    MidiTrack bass{"Bass", Line(0, 48, 2 * kQuarter, 2 * kQuarter - 20, 36, 1)};
    MidiTrack lead{"Lead", Line(0, 96, kQuarter, kQuarter - 20, 67, 2)};
    return Song({MidiTrack{"Groove", {}}, drums, bass, lead});
}

Bytes Write(const MidiFile& midi) {
    return WriteMidi(midi);
}

// The same song counted in SMPTE frames: 25 a second, 40 ticks each (1000 ticks a second).
Bytes Smpte() {
    MidiFile midi = Song({MidiTrack{"Tune", Line(0, 80, 500, 480, 70)}});
    Bytes bytes = WriteMidi(midi);
    bytes[12] = static_cast<std::uint8_t>(-25);
    bytes[13] = 40;
    return bytes;
}

// A RIFF "RMID" file around a Standard MIDI File.
Bytes Riff(const Bytes& smf) {
    auto le32 = [](Bytes& out, std::size_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    Bytes out{'R', 'I', 'F', 'F'};
    le32(out, 4 + 8 + smf.size());
    out.insert(out.end(), {'R', 'M', 'I', 'D', 'd', 'a', 't', 'a'});
    le32(out, smf.size());
    out.insert(out.end(), smf.begin(), smf.end());
    if (smf.size() % 2) out.push_back(0);
    return out;
}

Bytes Cut(Bytes bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

fs::path Put(const fs::path& dir, const std::string& name, const Bytes& bytes) {
    std::ofstream(dir / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return dir / name;
}

constexpr int kShippedSongs = 24;

struct Fixture {
    const char* name;
    Bytes bytes;
    const char* refusal;  // null: a song, played to three stars
};

// Every fixture through the songs folder of one player, as the game finds them at start-up.
TEST(SongImport, EachFixtureIsASongPlayedToThreeStarsOrRefusedInThePlayersWords) {
    const testing::TempDir data("keyrain-import");
    const fs::path songs = data.path() / "songs";
    fs::create_directories(songs);
    const std::vector<Fixture> fixtures = {
        {"a two-hand piano.mid", Write(TwoHandPiano()), nullptr},
        {"b drums and melody.mid", Write(DrumsAndMelody()), nullptr},
        {"c smpte.mid", Smpte(), nullptr},
        {"d wrapped.rmi", Riff(Write(DrumsAndMelody())), nullptr},
        {"e no notes.mid", Write(Song({MidiTrack{"Empty", {}}})), "This file has no notes"},
        {"f drums only.mid", Write(Song({MidiTrack{"Kit", Line(0, 64, 240, 30, 36, 9)}})),
         "This file has no notes"},
        {"g not midi.mid", Bytes{'h', 'e', 'l', 'l', 'o'}, "This is not a MIDI file"},
        {"h damaged.kar", Cut(Write(DrumsAndMelody()), 60), "This MIDI file is damaged"},
    };
    for (const Fixture& f : fixtures)
        Put(songs, f.name, f.bytes);
    // Huge: refused before it is read (its zeros would otherwise read as no MIDI at all).
    fs::resize_file(Put(songs, "i huge.midi", {}), kMaxSongFileBytes + 1);

    MySongs mine(songs);
    ASSERT_TRUE(mine.Scan());
    std::vector<std::string> refused;
    for (const SongRefusal& r : mine.refusals())
        refused.push_back(r.fileName + ": " + r.message);
    EXPECT_EQ(refused, (std::vector<std::string>{
                           "e no notes.mid: This file has no notes",
                           "f drums only.mid: This file has no notes",
                           "g not midi.mid: This is not a MIDI file",
                           "h damaged.kar: This MIDI file is damaged",
                           "i huge.midi: This file is too large to be a song",
                       }));
    ASSERT_EQ(mine.songs().size(), 4u);
    for (std::size_t i = 0; i < mine.songs().size(); ++i) {
        const PlayerSong& song = mine.songs()[i];
        SCOPED_TRACE(song.fileName);
        EXPECT_GT(song.facts.tiles, 40);
        EXPECT_LE(song.facts.peakTapsPerSecond, 8);
        const std::string out =
            testing::CommandOutput(std::string(KEYRAIN_BINARY) + " --headless --song " +
                                   std::to_string(kShippedSongs + static_cast<int>(i)) +
                                   " --autoplay --speed 6000 --report - --data-dir " +
                                   data.path().string() + " 2>/dev/null");
        const auto report = nlohmann::json::parse(out, nullptr, false);
        ASSERT_TRUE(report.is_object()) << out;
        EXPECT_EQ(report.value("stars", 0), 3) << out;
        EXPECT_EQ(report.value("taps", 0), song.facts.tiles) << out;
    }
}

// The melody is what gets tiles: the other hand, the bass and the drums only sound.
TEST(SongImport, TheMelodyGetsTheTilesAndTheRestSoundsWithThem) {
    struct Case {
        const char* name;
        MidiFile midi;
        bool split;  // the part was split into its hands
    };
    const Case cases[] = {{"two-hand piano", TwoHandPiano(), true},
                          {"drums and melody", DrumsAndMelody(), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ImportResult imported = ImportMidi(Write(c.midi), "song.mid");
        ASSERT_TRUE(imported.song) << imported.cause;
        const Chart& chart = imported.song->chart;
        // One tile per melody note (96), give or take the chords made doubles.
        EXPECT_NEAR(static_cast<double>(chart.lstTiles.size()), 96, 4);
        bool heardLow = false, heardDrums = false;
        for (const Tile& t : chart.lstTiles)
            for (const ChartNote& n : t.notes) {
                heardLow = heardLow || n.id < 60;
                heardDrums = heardDrums || n.id >= kDrumPitch;
            }
        EXPECT_TRUE(heardLow) << "the accompaniment sounds";
        EXPECT_FALSE(heardDrums) << "drums are no piano notes";
        ConvertReport report;
        ConvertOptions options;
        options.splitHands = true;
        ConvertToChart(c.midi, options, &report);
        EXPECT_EQ(report.handsSplit, c.split);
    }
}

// Files beyond a bare format 1 in ticks: each reads as the same music.
TEST(SongImport, ReadsSmpteFormatTwoAndRiffFilesAsTheirMusic) {
    const MidiFile smpte = ParseMidi(Smpte());
    EXPECT_EQ(smpte.ticksPerQuarter, 1000);  // a quarter a second, so a tick is a millisecond
    ASSERT_EQ(smpte.tempos.size(), 1u);
    EXPECT_EQ(smpte.tempos[0].microsPerQuarter, 1000000u);
    EXPECT_EQ(smpte.tracks[0].notes[1].start, 500);

    MidiFile two = Song({MidiTrack{"A", Line(0, 4, kQuarter, kQuarter, 60)},
                         MidiTrack{"B", Line(0, 4, kQuarter, kQuarter, 64)}});
    two.format = 1;
    Bytes bytes = WriteMidi(two);
    bytes[9] = 2;  // the same tracks as independent sequences, one after another
    const MidiFile sequences = ParseMidi(bytes);
    ASSERT_EQ(sequences.tracks.size(), 2u);
    EXPECT_EQ(sequences.tracks[1].notes.front().start, 4 * kQuarter);

    const Bytes plain = Write(DrumsAndMelody());
    EXPECT_EQ(ParseMidi(Riff(plain)), ParseMidi(plain));
}

// A file far longer than a song ends within the limit, at the end of a phrase.
TEST(SongImport, ALongFileBecomesASongOfSensibleLengthCutAtAPhraseEnd) {
    // Phrases of seven quarters and a rest of one, for twenty minutes at 120 a minute.
    std::vector<MidiNote> notes;
    for (int phrase = 0; phrase < 300; ++phrase)
        for (const MidiNote& n : Line(phrase * 8 * kQuarter, 7, kQuarter, kQuarter - 20, 67))
            notes.push_back(n);
    const ImportResult imported = ImportMidi(Write(Song({MidiTrack{"Tune", notes}})), "long.mid");
    ASSERT_TRUE(imported.song) << imported.cause;
    const SongFacts& facts = imported.song->facts;
    EXPECT_LE(facts.seconds, kMaxSongSeconds);
    EXPECT_GE(facts.seconds, kMaxSongSeconds * 3 / 4);
    EXPECT_EQ(facts.tiles % 7, 0) << "the song ends with a whole phrase";
}

// A melody faster than fingers: thinned to what a player can tap, and every beat kept.
TEST(SongImport, ADenseMelodyIsThinnedToPlayableAndKeepsItsBeats) {
    MidiFile fast = Song({MidiTrack{"Melody", Line(0, 512, kQuarter / 4, kQuarter / 4 - 10, 72)}});
    fast.tempos = {{0, 375000}};  // 160 a minute: sixteen notes every 1.5 s
    const ImportResult imported = ImportMidi(Write(fast), "fast.mid");
    ASSERT_TRUE(imported.song) << imported.cause;
    EXPECT_LE(imported.song->facts.peakTapsPerSecond, 8);
    std::vector<int> starts;
    for (const Tile& t : imported.song->chart.lstTiles)
        starts.push_back(t.start);
    for (int beat = 0; beat < 128; ++beat)
        EXPECT_TRUE(std::binary_search(starts.begin(), starts.end(), beat * kQuarter))
            << "beat " << beat;
}

TEST(SongImport, NamesTheSongFromTheFileElseFromItsName) {
    struct Case {
        const char* what;
        MidiFile midi;
        const char* file;
        const char* title;
        const char* singer;
    };
    MidiFile karaoke = Song({MidiTrack{"Words", {}}, MidiTrack{"Tune", Line(0, 16, 480, 400, 70)}});
    karaoke.titleLines = {"Evening Bells", "The Choir"};
    const Case cases[] = {
        {"the first track's name",
         Song({MidiTrack{"Morning Walk", {}}, MidiTrack{"Tune", Line(0, 16, 480, 400, 70)}}),
         "x.mid", "Morning Walk", "x.mid"},
        {"a sequencer's name is no title",
         Song({MidiTrack{"Untitled", {}}, MidiTrack{"Tune", Line(0, 16, 480, 400, 70)}}),
         "Ann Lee - Blue_Sky.mid", "Blue Sky", "Ann Lee"},
        {"karaoke lines", karaoke, "k.kar", "Evening Bells", "The Choir"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bytes = WriteMidi(c.midi);
        // The writer keeps no text events: karaoke lines go in by hand, on the first track.
        if (!c.midi.titleLines.empty()) {
            const MidiFile plain = [&] {
                MidiFile m = c.midi;
                m.titleLines.clear();
                return m;
            }();
            bytes = WriteMidi(plain);
            const Bytes texts{0x00, 0xFF, 0x01, 15,  '@', 'T', 'E', 'v',  'e',  'n',  'i', 'n',
                              'g',  ' ',  'B',  'e', 'l', 'l', 's', 0x00, 0xFF, 0x01, 11,  '@',
                              'T',  'T',  'h',  'e', ' ', 'C', 'h', 'o',  'i',  'r'};
            // After the first track's header (MTrk and its length at 14..21).
            bytes.insert(bytes.begin() + 22, texts.begin(), texts.end());
            std::uint32_t length = (std::uint32_t{bytes[18]} << 24) |
                                   (std::uint32_t{bytes[19]} << 16) |
                                   (std::uint32_t{bytes[20]} << 8) | bytes[21];
            length += static_cast<std::uint32_t>(texts.size());
            for (int i = 0; i < 4; ++i)
                bytes[18 + i] = static_cast<std::uint8_t>(length >> (24 - 8 * i));
        }
        const ImportResult imported = ImportMidi(bytes, c.file);
        ASSERT_TRUE(imported.song) << imported.cause;
        EXPECT_EQ(imported.song->title, c.title);
        EXPECT_EQ(imported.song->singer, c.singer);
    }
}

TEST(SongImport, DifficultyRisesWithTapsASecond) {
    const std::pair<double, int> cases[] = {{0.8, 0}, {2.39, 0}, {2.4, 1},
                                            {3.0, 2}, {3.3, 3},  {6, 3}};
    for (auto [taps, rank] : cases)
        EXPECT_EQ(DifficultyRank(taps), rank) << taps;
}

}  // namespace
}  // namespace keyrain::chart
