// The chart tools on small files built here byte by byte: the MIDI reader's strictness, the
// converter's tiles as the game will lay them out, and the text score's arithmetic.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "chart/score.h"
#include "midi/converter.h"
#include "midi/error.h"
#include "midi/file_io.h"
#include "midi/game_view.h"
#include "midi/midi_file.h"
#include "platform/text/codec.h"
#include "support/temp_dir.h"

namespace keyrain::chart {
namespace {

using Bytes = std::vector<std::uint8_t>;

// ---- Standard MIDI File bytes, written by hand so broken files are as easy as good ones ----

void Append(Bytes& out, const Bytes& more) {
    // The source must be a different vector from the target, because insert does not accept
    // iterators into the vector it grows.
    out.insert(out.end(), more.begin(), more.end());
}

Bytes U16(std::uint32_t v) {
    // High byte first, as MIDI files store numbers. The casts drop the higher bits, so 480
    // (0x01E0) becomes 01 E0.
    return {static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
}

Bytes U32(std::uint32_t v) {
    Bytes out = U16(v >> 16);
    Append(out, U16(v & 0xFFFF));
    return out;
}

Bytes VarLen(std::uint32_t v) {
    // Built from the back: the last byte carries the low seven bits with its top bit clear, and
    // each byte put before it has the top bit set to say that more follow. 480 leaves 0x60, then 3
    // remains, giving 83 60. Zero still yields one byte.
    Bytes out{static_cast<std::uint8_t>(v & 0x7F)};
    while (v >>= 7)
        out.insert(out.begin(), static_cast<std::uint8_t>(0x80 | (v & 0x7F)));
    return out;
}

Bytes Chunk(const char* id, const Bytes& body) {
    // Takes exactly four characters of the id and leaves out the string's terminator. The length
    // that follows counts the body alone, not these eight bytes.
    Bytes out(id, id + 4);
    Append(out, U32(static_cast<std::uint32_t>(body.size())));
    Append(out, body);
    return out;
}

Bytes Header(int format, int tracks, int division) {
    Bytes body = U16(static_cast<std::uint32_t>(format));
    Append(body, U16(static_cast<std::uint32_t>(tracks)));
    // The division goes out as 16 raw bits with no check, which lets the broken-file cases write
    // zero or an SMPTE value.
    Append(body, U16(static_cast<std::uint32_t>(division)));
    return Chunk("MThd", body);
}

const Bytes kEndOfTrack = {0x00, 0xFF, 0x2F, 0x00};

Bytes File(int format, const std::vector<Bytes>& trackBodies, int division = 480) {
    // The declared track count is taken from the bodies, so it agrees with them. A test that wants
    // a mismatch patches the finished bytes.
    Bytes out = Header(format, static_cast<int>(trackBodies.size()), division);
    for (const Bytes& body : trackBodies)
        Append(out, Chunk("MTrk", body));
    return out;
}

// Start and duration are in ticks, with the start counted from the beginning of the song. Channels
// count from 0, so 9 is the General MIDI drum channel.
struct Note {
    int start;
    int duration;
    int pitch;
    int channel = 0;
};

struct Part {
    std::string name;
    std::vector<Note> notes;
};

// A format 1 song: a conductor track with the tempo, then one track per part. Releases are
// explicit note-offs, sorted before onsets at the same tick.
Bytes Song(const std::vector<Part>& parts, int bpm = 120, int division = 480) {
    std::vector<Bytes> tracks;
    Bytes conductor{0x00, 0xFF, 0x51, 0x03};
    // The tempo is stored as microseconds per quarter in three bytes: 120 beats a minute gives
    // 500000, written 07 A1 20. The division truncates, so 90 gives 666666.
    const std::uint32_t micros = 60000000u / static_cast<std::uint32_t>(bpm);
    conductor.insert(conductor.end(),
                     {static_cast<std::uint8_t>(micros >> 16),
                      static_cast<std::uint8_t>(micros >> 8), static_cast<std::uint8_t>(micros)});
    Append(conductor, kEndOfTrack);
    tracks.push_back(conductor);
    for (const Part& part : parts) {
        // Keys sort by tick and then by kind, so a release at 480 (480, 0) comes before an onset
        // at 480 (480, 1). Durations must be positive: a note of length 0 would have its release
        // sorted ahead of its own onset. Events with equal keys keep the order they were inserted
        // in.
        std::multimap<std::pair<int, int>, Bytes> events;  // (tick, on?) -> event
        for (const Note& n : part.notes) {
            const auto ch = static_cast<std::uint8_t>(n.channel);
            const auto pitch = static_cast<std::uint8_t>(n.pitch);
            events.insert({{n.start, 1}, {static_cast<std::uint8_t>(0x90 | ch), pitch, 80}});
            events.insert(
                {{n.start + n.duration, 0}, {static_cast<std::uint8_t>(0x80 | ch), pitch, 0}});
        }
        // The name's length is written as a single byte, so a part name must stay under 128 bytes
        // to be a valid variable-length number.
        Bytes body{0x00, 0xFF, 0x03, static_cast<std::uint8_t>(part.name.size())};
        Append(body, Bytes(part.name.begin(), part.name.end()));
        int now = 0;
        for (const auto& [key, event] : events) {
            // The file stores the time since the previous event, not the absolute tick. This is
            // why the events have to be sorted first: a backward step would turn negative and wrap
            // in the cast.
            Append(body, VarLen(static_cast<std::uint32_t>(key.first - now)));
            Append(body, event);
            now = key.first;
        }
        Append(body, kEndOfTrack);
        tracks.push_back(body);
    }
    // The conductor goes first, so the first part is track 1 of the parsed file and not track 0.
    return File(1, tracks, division);
}

// ---- Charts seen the way a player hears them ----

constexpr int T = 240;  // an eighth at 480 ticks per quarter

ConvertOptions Eighths() {
    ConvertOptions options;
    // Fixes the tile at an eighth, 240 ticks, so expected ticks do not depend on the tile the
    // converter would pick from the tempo.
    options.tile = NoteValue{1, 8};
    return options;
}

Chart Convert(const std::vector<Part>& parts, const ConvertOptions& options = Eighths(),
              ConvertReport* report = nullptr) {
    // Goes through real file bytes and the reader rather than a hand-made MidiFile, so a fault in
    // Song or ParseMidi shows up in the converter tests too.
    return ConvertToChart(ParseMidi(Song(parts)), options, report);
}

// Every note of the chart at the tick it sounds: at the tap, or at its absolute tick.
std::multimap<int, int> Heard(const Chart& chart) {
    // Ordered by tick; notes on the same tick stay in chart order. That makes it comparable, entry
    // by entry, with what Played returns.
    std::multimap<int, int> heard;
    for (const Tile& tile : chart.lstTiles) {
        for (const ChartNote& n : tile.notes)
            heard.insert({n.appear == 0 ? tile.start : n.appear, n.id});
    }
    return heard;
}

// The notes as written, in the same shape as Heard. The shift is the number of ticks the converter
// moved the song back to put its first tile at 0.
std::multimap<int, int> Played(const std::vector<Part>& parts, int shift) {
    std::multimap<int, int> played;
    for (const Part& p : parts) {
        for (const Note& n : p.notes)
            played.insert({n.start - shift, n.pitch});
    }
    return played;
}

// Quarter notes C D E F ... from `from`, one per beat.
std::vector<Note> Quarters(int from, int count, int pitch = 72) {
    std::vector<Note> notes;
    for (int i = 0; i < count; ++i)
        notes.push_back({from + i * 480, 480, pitch + (i % 5)});
    return notes;
}

int CountDoubles(const Chart& chart) {
    // Counts from the game's view because a double comes from how a tile's notes and their delays
    // are read, and that reading is what the player gets.
    const auto views = ViewAsGame(chart);
    return static_cast<int>(std::count_if(views.begin(), views.end(),
                                          [](const InfoDataTiles& v) { return v.isDouble; }));
}

// ---- The MIDI reader ----

TEST(MidiReader, ReadsRunningStatusNoteOnZeroAndSkipsSysex) {
    Bytes track{0x00, 0xFF, 0x03, 0x04, 'L',  'e',  'a', 'd',  // track name
                0x00, 0xF0, 0x03, 0x7E, 0x01, 0xF7,            // sysex, skipped
                0x00, 0x91, 0x3C, 0x64,                        // C4 on, channel 2
                0x00, 0x40, 0x50,                              // E4 on under running status
                0x83, 0x60, 0x3C, 0x00,                        // 480 later: C4 off (velocity 0)
                0x81, 0x70, 0x40, 0x00,                        // 240 later: E4 off
                0x00, 0xC1, 0x05,                              // program change: one data byte
                0x00, 0x91, 0x43, 0x10};                       // G4 on: a status again
    Append(track, {0x78, 0x81, 0x43, 0x00});                   // released by a true note-off
    Append(track, kEndOfTrack);
    const MidiFile file = ParseMidi(File(0, {track}));
    ASSERT_EQ(file.tracks.size(), 1u);
    EXPECT_EQ(file.tracks[0].name, "Lead");
    // Fields are start, duration, pitch, velocity and channel. The delta 83 60 is 3 * 128 + 96 =
    // 480 and 81 70 is 128 + 112 = 240, so E4 lasts 720. Status 0x91 is channel 1 here, counted
    // from 0.
    const std::vector<MidiNote> expected = {
        {0, 480, 0x3C, 0x64, 1}, {0, 720, 0x40, 0x50, 1}, {720, 120, 0x43, 0x10, 1}};
    EXPECT_EQ(file.tracks[0].notes, expected);
}

TEST(MidiReader, PairsOverlappingSamePitchOldestFirst) {
    // C4 struck twice before either release; a stray release; E4 still held at the end.
    Bytes track{0x00, 0x90, 60,   90, 0x64, 60,   91,   0x64, 0x80, 60,   0,    0x64, 60,
                0,    0x00, 0x80, 60, 0,    0x00, 0x90, 64,   70,   0x64, 0xFF, 0x2F, 0x00};
    const MidiFile file = ParseMidi(File(0, {track}));
    // Each 0x64 is 100 ticks. The release at 200 closes the strike from 0 and the one at 300
    // closes the strike from 100, so both last 200. The extra release at 300 matches nothing and
    // is ignored. E4, struck at 300, is closed by the End of Track at 400.
    const std::vector<MidiNote> expected = {
        {0, 200, 60, 90, 0}, {100, 200, 60, 91, 0}, {300, 100, 64, 70, 0}};
    EXPECT_EQ(file.tracks[0].notes, expected);
}

TEST(MidiReader, ReadsBackWhatTheWriterWrote) {
    MidiFile song;
    song.format = 1;
    song.ticksPerQuarter = 96;
    song.tempos = {{0, 600000}, {384, 400000}};
    song.timeSignatures = {{0, 6, 8}};
    song.keySignatures = {{0, -3, true}};
    song.tracks = {
        {"Conductor", {}},
        {"right",
         {{0, 96, 76, 100, 0}, {0, 0, 79, 1, 0}, {96, 288, 74, 127, 0}, {96, 48, 67, 64, 3}}},
        {"", {{0x20000000, 96, 21, 50, 15}}}};  // beyond one delta time
    // Equality covers the whole structure, including a note of length 0, an unnamed track and an
    // empty one. The largest four-byte delta is 0x0FFFFFFF, so reaching tick 0x20000000 takes at
    // least three deltas, which the reader must add up again.
    EXPECT_EQ(ParseMidi(WriteMidi(song)), song);
}

// The first field labels the case in a failure; the last is a piece of the expected error text, so
// the rest of the message can change freely.
struct BrokenFile {
    const char* what;
    Bytes bytes;
    const char* message;  // part of the error
};

std::vector<BrokenFile> BrokenFiles() {
    // A complete note, struck at 0 and released at 96. Put in front of the faulty events, it makes
    // sure the reader gets past good data first, and it leaves 0x80 as the running status.
    const Bytes note{0x00, 0x90, 60, 90, 0x60, 0x80, 60, 0};
    auto track = [&](Bytes events) {
        Bytes body = note;
        Append(body, events);
        return body;
    };
    Bytes truncatedTrack = Header(1, 1, 480);
    // Declares 100 bytes of track data but supplies 3, which is where the "only 3 remain" of the
    // expected message comes from.
    Append(truncatedTrack, {'M', 'T', 'r', 'k', 0, 0, 0, 100, 0x00, 0x90, 60});
    Bytes hugeChunk = Header(1, 1, 480);
    Append(hugeChunk, {'M', 'T', 'r', 'k', 0xFF, 0xFF, 0xFF, 0xFF});
    Append(hugeChunk, kEndOfTrack);
    Bytes wrongId = File(1, {track(kEndOfTrack)});
    wrongId[3] = 'X';
    Bytes oneOfTwo = File(1, {track(kEndOfTrack)});
    // Byte 11 is the low byte of the track count: four bytes of id, four of length and two of
    // format come before the count at 10 and 11.
    oneOfTwo[11] = 2;
    // The huge lengths are legal four-byte numbers, FF FF FF 7F being 268435455, so the reader has
    // to compare them with what is left and not just refuse the number. In 0x9C28 the high byte
    // read as signed is -100, hence the 100 frames in the message.
    return {
        {"empty file", {}, "truncated header"},
        {"truncated header", {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1}, "truncated header"},
        {"wrong chunk id", wrongId, "MThd"},
        {"truncated track", truncatedTrack, "only 3 remain"},
        {"huge chunk length", hugeChunk, "4294967295 bytes but only 4 remain"},
        {"huge meta length", File(1, {track({0x00, 0xFF, 0x01, 0xFF, 0xFF, 0xFF, 0x7F, 'x'})}),
         "unexpected end"},
        {"huge sysex length", File(1, {track({0x00, 0xF0, 0x8F, 0xFF, 0xFF, 0x7F})}),
         "unexpected end"},
        {"five-byte number", File(1, {track({0x80, 0x80, 0x80, 0x80, 0x00, 0x80, 60, 0})}),
         "longer than four"},
        {"SMPTE division of no frame rate", File(1, {track(kEndOfTrack)}, 0x9C28),
         "SMPTE division of 100 frames"},
        {"RIFF of another form",
         {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'},
         "holds no MIDI"},
        {"RIFF MIDI without its data",
         {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'R', 'M', 'I', 'D'},
         "without its data chunk"},
        {"zero division", File(1, {track(kEndOfTrack)}, 0), "zero ticks"},
        {"running status without a previous status",
         File(1, {{0x00, 60, 90, 0x00, 0xFF, 0x2F, 0x00}}), "without a previous status"},
        {"running status after a meta event",
         File(1, {track({0x00, 0xFF, 0x01, 0x00, 0x00, 60, 0})}), "without a previous status"},
        {"no End of Track", File(1, {note}), "without an End of Track"},
        {"data after End of Track", File(1, {track({0x00, 0xFF, 0x2F, 0x00, 0x00})}),
         "after the End of Track"},
        {"status byte inside a note", File(1, {{0x00, 0x90, 60, 0x90, 0x00, 0xFF, 0x2F, 0x00}}),
         "data byte belongs"},
        {"system common status", File(1, {track({0x00, 0xF2, 0x00, 0x00})}), "not allowed"},
        {"tempo of the wrong length", File(1, {track({0x00, 0xFF, 0x51, 0x02, 0x07, 0xA1})}),
         "tempo"},
        {"format 3", File(3, {track(kEndOfTrack)}), "unknown MIDI format 3"},
        {"format 0 with two tracks", File(0, {track(kEndOfTrack), track(kEndOfTrack)}),
         "exactly one track"},
        {"fewer tracks than declared", oneOfTwo, "ends before track 2 of 2"},
        {"no tracks", Header(1, 0, 480), "no tracks"},
    };
}

TEST(MidiReader, RefusesBrokenFilesWithTheReason) {
    for (const BrokenFile& broken : BrokenFiles()) {
        SCOPED_TRACE(broken.what);
        try {
            // Returning at all is the failure. Only Error is caught, so a standard exception
            // escaping the reader fails the test as well.
            ParseMidi(broken.bytes);
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find(broken.message), std::string::npos) << e.what();
        }
    }
}

TEST(MidiReader, EveryCutOrDamagedByteIsAFileOrAnError) {
    const Bytes good =
        Song({{"melody", Quarters(0, 6)}, {"bass", {{0, 1920, 48, 1}, {1920, 960, 43, 1}}}});
    ASSERT_NO_THROW(ParseMidi(good));
    // Runs over every proper prefix, the empty one included. Even losing only the final byte must
    // throw, since that byte belongs to the last End of Track.
    for (std::size_t size = 0; size < good.size(); ++size) {
        EXPECT_THROW(ParseMidi(std::span(good.data(), size)), Error)
            << "cut to " << size << " bytes";
    }
    // A damaged byte is refused with an Error, or read into a file the writer can write back.
    int refused = 0;
    int read = 0;
    for (std::size_t at = 0; at < good.size(); ++at) {
        // The edges that matter to the reader: 0x7F is the largest data byte, 0x80 the smallest
        // status byte and 0xFF the start of a meta event. A value that equals the original byte
        // leaves the file good, which still counts as read.
        for (std::uint8_t value : {0x00, 0x7F, 0x80, 0xFF}) {
            Bytes damaged = good;
            damaged[at] = value;
            try {
                const MidiFile file = ParseMidi(damaged);
                ++read;
                // Whatever the reader accepts must survive the writer, so it may not let through
                // values that the writer or a second read would refuse. The plus sign prints the
                // byte as a number, not a character.
                EXPECT_NO_THROW(ParseMidi(WriteMidi(file))) << "byte " << at << " = " << +value;
            } catch (const Error&) {
                ++refused;
            }
        }
    }
    // Both outcomes must occur. Otherwise the loop would also pass with a reader that refuses
    // everything or one that accepts everything.
    EXPECT_GT(refused, 0);
    EXPECT_GT(read, 0);
}

// ---- The converter, through files like the tool ----

class ConvertFileTest : public ::testing::Test {
protected:
    std::filesystem::path Write(const std::string& name, const Bytes& bytes) {
        const auto path = dir_ / name;
        // The stream is a temporary, so it is flushed and closed at the end of the statement,
        // before the caller opens the path. Binary mode keeps bytes such as 0x0A from being
        // translated. A second call with the same name replaces the file.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    // Must stay declared before dir_, which is initialised from it. Each test gets its own fixture
    // object, and so its own directory.
    testing::TempDir temp_{"keyrain-chart"};
    const std::filesystem::path& dir_ = temp_.path();
};

TEST_F(ConvertFileTest, BrokenInputLeavesNoOutputAndKeepsAnOldOne) {
    const auto fresh = dir_ / "fresh";
    const auto old = Write("old", {'o', 'l', 'd'});
    for (const BrokenFile& broken : BrokenFiles()) {
        SCOPED_TRACE(broken.what);
        const auto in = Write("in.mid", broken.bytes);
        // Two outputs for each fault: a path that does not exist must stay absent, and an existing
        // file must keep its content. A converter that opened its output before it had finished
        // parsing would fail one of them.
        EXPECT_THROW(ConvertMidiFile(in, fresh, Eighths()), Error);
        EXPECT_THROW(ConvertMidiFile(in, old, Eighths()), Error);
        EXPECT_FALSE(std::filesystem::exists(fresh));
        EXPECT_EQ(ReadTextFile(old), "old");
    }
    EXPECT_THROW(ConvertMidiFile(dir_, fresh, Eighths()), Error) << "a directory as input";
    // A missing input has to raise the same Error type as broken bytes, so a caller needs a single
    // handler.
    EXPECT_THROW(ConvertMidiFile(dir_ / "missing.mid", fresh, Eighths()), Error);
    // Nothing but the two files this test wrote: no temporary left behind either.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 2);
}

TEST_F(ConvertFileTest, WritesTheChartAsBase64OfItsJson) {
    const auto in = Write("in.mid", Song({{"melody", Quarters(0, 4)}}));
    const auto out = dir_ / "chart";
    const Chart chart = ConvertMidiFile(in, out, Eighths());
    const std::string text = ReadTextFile(out);
    EXPECT_EQ(text.find_first_of("\n\r "), std::string::npos);
    // The returned chart and the written one must be equal, so callers may use the return value
    // without reading the file back.
    EXPECT_EQ(DecodeChart(text), chart);
    const auto json = platform::DecodeBase64(text);
    ASSERT_TRUE(json) << json.error();
    // The first eight characters are the opening brace, the quoted key, the colon and the 1 of
    // 120. This pins the tempo as the first key and rules out spaces in the JSON.
    EXPECT_EQ(json.value().substr(0, 8), "{\"bpm\":1");
    EXPECT_THROW(ConvertMidiFile(in, dir_, Eighths()), Error) << "a directory as output";
}

// ---- What the converter makes of the music ----

TEST(Converter, HeldNotesBecomeLongTiles) {
    struct Case {
        int held;      // ticks the middle note lasts; the next note starts 1920 after it
        int duration;  // of its tile
    };
    // Long enough to hold: its own length, or up to the next tile when it ends just short.
    for (Case c : {Case{1920, 1920}, Case{960, 960}, Case{1800, 1920}, Case{480, T}}) {
        // The middle note starts at 480 and the next at 2400. Held for 1800 it ends at 2280, 120
        // ticks short, and is stretched to the full 1920. Held for 960 it ends far short and keeps
        // its own length. At 480 it is not held at all and takes a plain tile of 240.
        SCOPED_TRACE(c.held);
        const Chart chart =
            Convert({{"melody", {{0, 480, 72}, {480, c.held, 74}, {2400, 480, 76}}}});
        ASSERT_EQ(chart.lstTiles.size(), 3u);
        EXPECT_EQ(chart.lstTiles[1].duration, c.duration);
        const auto views = ViewAsGame(chart);
        EXPECT_FALSE(views[0].isLongNotes);
        EXPECT_EQ(views[1].isLongNotes, c.duration > T);
    }
}

TEST(Converter, ChordOnTheBeatSoundsAtTheTap) {
    const Chart chart =
        Convert({{"melody", {{0, 480, 72}, {0, 480, 76}, {0, 480, 79}, {480, 480, 77}}},
                 {"left hand", {{0, 960, 48, 1}}}});
    ASSERT_EQ(chart.lstTiles.size(), 2u);
    // Highest pitch first, with the other part's note in the same tile. An appear of 0 on each
    // says that all four sound at the tap; three melody notes together do not split into a double.
    const ChartNotes expected = {{79, 0}, {76, 0}, {72, 0}, {48, 0}};
    EXPECT_EQ(chart.lstTiles[0].notes, expected);
}

TEST(Converter, NoteBetweenBeatsIsDelayedWithItsAbsoluteTick) {
    // The song starts on its first tile, so every tick moves back by 480.
    const Chart chart = Convert(
        {{"melody", Quarters(480, 3)}, {"accomp", {{1200, 240, 55, 1}, {1440, 480, 52, 1}}}});
    ASSERT_EQ(chart.lstTiles.size(), 3u);
    EXPECT_EQ(chart.lstTiles[0].start, 0);
    // The accompaniment note at 1200 becomes 720 after the shift. That lies between the tiles at
    // 480 and 960, so it hangs on the earlier one with its own tick. The note at 1440 lands on
    // 960, exactly a tile's start, and so needs no delay.
    const ChartNotes second = {{73, 0}, {55, 720}};
    EXPECT_EQ(chart.lstTiles[1].notes, second);
    const ChartNotes third = {{74, 0}, {52, 0}};
    EXPECT_EQ(chart.lstTiles[2].notes, third);
}

TEST(Converter, TilesStartAtLeastATileApartAndEveryNoteStillSounds) {
    // Sixteenths, a grace note before a beat, a quick triplet, then a trill in 32nds.
    std::vector<Note> melody;
    // Sixteenths are 120 ticks apart, half a tile, so only every second one can have its own tile.
    for (int i = 0; i < 8; ++i)
        melody.push_back({i * 120, 120, 72 + i});
    // The grace note comes 60 ticks before the beat at 1440. The two cannot both have tiles, and
    // the test expects the beat to win.
    melody.push_back({1380, 60, 79});
    melody.push_back({1440, 480, 77});
    for (int i = 0; i < 3; ++i)
        melody.push_back({1920 + i * 160, 160, 70 + i});
    for (int i = 0; i < 12; ++i)
        melody.push_back({2400 + i * 60, 60, 74 + i % 2});
    const std::vector<Part> parts = {{"melody", melody},
                                     {"bass", {{0, 960, 48, 1}, {960, 960, 43, 1}}}};
    ConvertReport report;
    const Chart chart = Convert(parts, Eighths(), &report);
    for (std::size_t i = 1; i < chart.lstTiles.size(); ++i) {
        EXPECT_GE(chart.lstTiles[i].start - chart.lstTiles[i - 1].start, T) << "tile " << i;
    }
    // Each note sounds once, where it was or, where the game would have seen a double, moved
    // by less than a third of a tile.
    const auto heard = Heard(chart);
    const auto played = Played(parts, 0);
    // The loop below walks both maps in step and checks only one end, so unequal sizes have to
    // stop the test here.
    ASSERT_EQ(heard.size(), played.size());
    int moved = 0;
    for (auto h = heard.begin(), p = played.begin(); p != played.end(); ++h, ++p) {
        EXPECT_EQ(h->second, p->second) << "at " << p->first;
        // The limit is 240 * 9 / 32 = 67 ticks after truncation. Pairing by position works only
        // while shifts are too small to change the order of the notes.
        EXPECT_LE(std::abs(h->first - p->first), T * 9 / 32) << "at " << p->first;
        moved += h->first != p->first;
    }
    EXPECT_EQ(moved, report.movedNotes);
    // The sixteenths keep a tile on every eighth; the grace note sounds from the tile before.
    EXPECT_EQ(chart.lstTiles[1].start, 240);
    const Tile& beforeGrace = chart.lstTiles[3];
    EXPECT_EQ(beforeGrace.start, 720);
    // The grace note keeps its true tick, 1380, even though the tile that carries it starts at
    // 720: losing a tile must not change when a note is heard.
    EXPECT_NE(std::find(beforeGrace.notes.begin(), beforeGrace.notes.end(), ChartNote{79, 1380}),
              beforeGrace.notes.end());
    EXPECT_EQ(chart.lstTiles[4].start, 1440);
    EXPECT_GT(report.mergedMelodyNotes, 0);
    EXPECT_EQ(CountDoubles(chart), 0);
}

TEST(Converter, TwoNoteChordOnABeatBecomesADoubleSparingly) {
    // Chords on beats 2, 3 and 6, and one off the beat; the bass holds still throughout.
    const std::vector<Part> parts = {{"melody",
                                      {{0, 480, 72},
                                       {480, 480, 76},
                                       {480, 480, 79},
                                       {960, 480, 74},
                                       {960, 480, 77},
                                       {1440, 480, 72},
                                       {1920, 240, 71},
                                       {2160, 240, 74},
                                       {2160, 240, 67},
                                       {2400, 480, 72},
                                       {2400, 480, 76}}},
                                     {"bass", {{0, 2880, 48, 1}}}};
    // With the option off, the two expected doubles turn false as well, so the same list serves
    // both runs.
    for (bool doubles : {true, false}) {
        SCOPED_TRACE(doubles);
        ConvertOptions options = Eighths();
        options.doubles = doubles;
        const Chart chart = Convert(parts, options);
        const auto views = ViewAsGame(chart);
        ASSERT_EQ(views.size(), 7u);
        std::vector<bool> isDouble;
        for (const InfoDataTiles& v : views)
            isDouble.push_back(v.isDouble);
        // Beat 3 follows the first double too closely; the chord off the beat stays a chord.
        const std::vector<bool> expected = {false, doubles, false, false, false, false, doubles};
        EXPECT_EQ(isDouble, expected);
        if (doubles) {
            // The double is made by delay: the upper note sounds at the tap and the lower one a
            // quarter of a tile later, 480 + 60 = 540.
            const ChartNotes split = {{79, 0}, {76, 480 + T / 4}};
            EXPECT_EQ(chart.lstTiles[1].notes, split);
        }
    }
}

TEST(Converter, DelayedNotesNeverMakeADoubleByAccident) {
    // Under an eighth-note melody, sixteenths halfway through a tile would read as doubles.
    std::vector<Note> accomp;
    for (int i = 0; i < 8; ++i)
        accomp.push_back({i * 240 + 120, 120, 48 + i, 1});
    std::vector<Note> melody;
    for (int i = 0; i < 8; ++i)
        melody.push_back({i * 240, 240, 72 + i});
    // Added before the note at 1920 on purpose of neither order: Song sorts events by tick, so the
    // list itself may be unsorted.
    melody.push_back({2040, 120, 70});  // a melody sixteenth on the off beat, alone
    melody.push_back({1920, 120, 69});
    ConvertReport report;
    const Chart chart = Convert({{"melody", melody}, {"accomp", accomp}}, Eighths(), &report);
    EXPECT_EQ(CountDoubles(chart), 0);
    // Eight accompaniment notes plus the melody sixteenth at 2040, which has no tile of its own
    // because it follows the one at 1920 by only 120 ticks.
    EXPECT_EQ(report.movedNotes, 9);
    // Halfway through the first tile would be 120. The note is pushed to 9 * 240 / 16 = 135, just
    // 15 ticks late. Index 1, because the tile's own melody note comes first.
    EXPECT_EQ(chart.lstTiles[0].notes[1], (ChartNote{48, 9 * T / 16}));
}

TEST(Converter, TileFollowsTheTempoUnlessGiven) {
    struct Case {
        int bpm;
        int tickPerTile;
    };
    // The chosen tile lasts about a quarter to a third of a second at each tempo: 120 ticks at 60
    // beats a minute and 480 at 240 are both 0.25 s, 240 at 90 is 0.33 s, and 960 at 400 is 0.3 s.
    for (Case c : {Case{120, 240}, Case{60, 120}, Case{240, 480}, Case{90, 240}, Case{400, 960}}) {
        SCOPED_TRACE(c.bpm);
        ConvertReport report;
        const Chart chart = ConvertToChart(ParseMidi(Song({{"melody", Quarters(0, 8)}}, c.bpm)),
                                           ConvertOptions{}, &report);
        EXPECT_EQ(chart.tickPerTile, c.tickPerTile);
        EXPECT_EQ(chart.bmp, c.bpm);
    }
    // A tile given in the options wins over the tempo: at 60 beats a minute the converter would
    // choose 120 ticks, yet the quarter asked for gives 480.
    ConvertOptions quarter;
    quarter.tile = NoteValue{1, 4};
    EXPECT_EQ(
        ConvertToChart(ParseMidi(Song({{"melody", Quarters(0, 8)}}, 60)), quarter).tickPerTile,
        480);
}

TEST(Converter, FindsTheMelodyOrTakesTheOneAskedFor) {
    const Part bass{"Bass",
                    {{0, 480, 40, 0}, {480, 480, 43, 0}, {960, 480, 45, 0}, {1440, 480, 40, 0}}};
    Part lead{"Lead", {}};
    for (int i = 0; i < 16; ++i)
        lead.notes.push_back({i * 120, 120, 72 + i % 3, 1});
    const Part bell{"Bell", {{0, 1920, 96, 2}}};  // higher, but hardly playing
    const Part drums{"Drums", {{0, 120, 100, 9}, {240, 120, 100, 9}, {480, 120, 100, 9}}};
    const Part melody{"Melody", {{0, 960, 60, 3}, {960, 960, 62, 3}}};
    struct Case {
        std::vector<Part> parts;
        std::string wanted;
        int first;  // the first tile's note
    };
    // Without a request, the busy lead beats the lower bass and the higher but nearly silent bell,
    // while a part named Melody beats even the lead. A request may be a number, where "1" is the
    // first part after the conductor, or a name, matched without regard to case.
    const std::vector<Case> cases = {{{bass, lead, bell, drums}, "", 72},
                                     {{bass, lead, melody}, "", 60},
                                     {{bass, lead}, "1", 40},
                                     {{bass, lead}, "lead", 72}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wanted);
        ConvertOptions options = Eighths();
        options.melody = c.wanted;
        const Chart chart = Convert(c.parts, options);
        EXPECT_EQ(chart.lstTiles[0].notes[0].id, c.first);
        for (const Tile& t : chart.lstTiles) {
            // Pitch 100 belongs to the drum part alone, so finding it anywhere in the chart means
            // channel 9 was not left out.
            for (const ChartNote& n : t.notes)
                EXPECT_NE(n.id, 100) << "a drum sounded";
        }
    }
    // With two parts, these are numbers outside the range and a name no part has. Each must be
    // refused rather than fall back to the automatic choice.
    for (const char* wanted : {"3", "0", "99999999", "organ"}) {
        ConvertOptions options = Eighths();
        options.melody = wanted;
        EXPECT_THROW(Convert({bass, lead}, options), Error) << wanted;
    }
    EXPECT_THROW(Convert({drums}), Error) << "drums alone";
}

TEST(Converter, FoldsNotesIntoThePianoAndRefusesOptionsThatDoNotFit) {
    const Chart chart =
        Convert({{"melody", {{0, 480, 12}, {480, 480, 127}, {960, 480, 21}, {1440, 480, 107}}}});
    std::vector<int> ids;
    for (const Tile& t : chart.lstTiles)
        ids.push_back(t.notes[0].id);
    // Notes move by whole octaves and keep their letter: 12 goes up one to 24, while 127 needs two
    // to reach 103, as 115 is still too high. 21 and 107 are already in range and stay.
    EXPECT_EQ(ids, (std::vector<int>{24, 103, 21, 107}));

    const MidiFile coarse = ParseMidi(Song({{"melody", Quarters(0, 4)}}, 120, 96));
    ConvertOptions tiny;
    tiny.tile = NoteValue{1, 128};
    EXPECT_THROW(ConvertToChart(coarse, tiny), Error) << "not a whole number of ticks";
    ConvertOptions holdTooShort = Eighths();
    // A hold equal to the tile length is refused, since a plain tile already lasts that long.
    holdTooShort.hold = NoteValue{1, 8};
    EXPECT_THROW(Convert({{"melody", Quarters(0, 4)}}, holdTooShort), Error);
}

TEST(Converter, AccompanimentFillsLongMelodyRestsOnly) {
    // Bass in quarters throughout. Two bars of it alone; a bar and a half of tune; a half-bar
    // rest (too short to fill); one beat of tune; a long rest; a bar of tune.
    std::vector<Note> bass;
    for (int i = 0; i < 28; ++i)
        bass.push_back({i * 480, 480, 43 + i % 3, 1});
    // The tune sounds from 3840 to 6720, then at 7680 for one beat, then from 11520. The rests are
    // therefore 3840 ticks at the start, 960 in the middle and 3360 before the last bar; only the
    // first and the last are filled.
    std::vector<Note> melody = Quarters(3840, 6);
    melody.push_back({7680, 480, 79});
    for (const Note& n : Quarters(11520, 4))
        melody.push_back(n);
    const Chart chart = Convert({{"melody", melody}, {"bass", bass}});
    std::vector<int> bassTiles;
    std::vector<int> melodyTiles;
    // Sorts tiles by the pitch of their first note: the bass stays at 43 to 45 and the tune at 72
    // or above, so 60 divides them cleanly.
    for (const Tile& t : chart.lstTiles)
        (t.notes[0].id < 60 ? bassTiles : melodyTiles).push_back(t.start);
    // Eight tiles fill the opening and seven the long rest. Filling starts as soon as the tune's
    // note ends, at 8160, and stops before it returns at 11520.
    const std::vector<int> expectedBass = {0,    480,  960,  1440, 1920,  2400,  2880, 3360,
                                           8160, 8640, 9120, 9600, 10080, 10560, 11040};
    EXPECT_EQ(bassTiles, expectedBass);
    EXPECT_EQ(melodyTiles, (std::vector<int>{3840, 4320, 4800, 5280, 5760, 6240, 7680, 11520, 12000,
                                             12480, 12960}));
}

// ---- The text score ----

TEST(Score, BecomesTheNotesItSays) {
    // A pickup beat, and a repeat whose short last bar completes the pickup it goes back to.
    const Score score = ParseScore(R"(% a test tune
title: Test
composer: Traditional
tempo: 90
time: 3/4
key: Bb
tile: 1/8
[melody]
| D5:4 | G5+D5:4. A5:8 Bb5:4 | C6:8t D6 C6 Bb5:2~ | Bb5:4 R :|
[bass]
| R:4 | G2:2. | Eb3:2. | D3:2 :|
)",
                                   "test.score");
    EXPECT_EQ(score.title, "Test");
    EXPECT_EQ(score.tempo, 90);
    ASSERT_TRUE(score.key && score.tile);
    // Flats count as negative sharps, so the two flats of B flat give -2.
    EXPECT_EQ(score.key->sharps, -2);
    EXPECT_EQ(score.tile->denominator, 8);
    const MidiFile& midi = score.midi;
    // The score produces a conductor track too, so the melody is track 1 and the bass track 2.
    ASSERT_EQ(midi.tracks.size(), 3u);
    EXPECT_EQ(midi.tempos, (std::vector<TempoChange>{{0, 666666}}));
    EXPECT_EQ(midi.timeSignatures, (std::vector<TimeSignature>{{0, 3, 4}}));
    std::vector<std::tuple<int, int, int>> melody;
    for (const MidiNote& n : midi.tracks[1].notes)
        melody.emplace_back(n.start, n.duration, n.pitch);
    // A dotted quarter is 720 ticks and a triplet eighth 160; D6 and C6 take over the duration
    // written on the note before them. The tied B flat becomes one note of 960 + 480 = 1440,
    // although a bar line runs through it.
    const std::vector<std::tuple<int, int, int>> once = {
        {0, 480, 74},    {480, 720, 79},  {480, 720, 74},  {1200, 240, 81}, {1440, 480, 82},
        {1920, 160, 84}, {2080, 160, 86}, {2240, 160, 84}, {2400, 1440, 82}};
    ASSERT_EQ(melody.size(), 2 * once.size());
    for (std::size_t i = 0; i < once.size(); ++i) {
        EXPECT_EQ(melody[i], once[i]);
        auto [start, duration, pitch] = once[i];
        // One pass lasts 480 for the pickup, two full bars of 1440 and a last bar of 960, together
        // 4320. The repeat therefore begins with the pickup at 4320, with no gap to fill out the
        // bar.
        EXPECT_EQ(melody[i + once.size()], std::make_tuple(start + 4320, duration, pitch));
    }
    // The bass rests through the pickup, so its first note falls on 480, where the melody's first
    // full bar starts.
    EXPECT_EQ(midi.tracks[2].notes.front().start, 480);
    EXPECT_EQ(midi.tracks[2].notes.front().channel, 1);
}

TEST(Score, ErrorsNameTheLineAndTheFault) {
    const std::string head = "title: T\ncomposer: C\ntempo: 100\ntime: 4/4\n";
    struct Case {
        std::string text;
        const char* where;
        const char* message;
    };
    // Positions are line and column, both counted from 1. In the first case D4 takes over the
    // whole note's length, so the bar lasts 1920 + 1920 = 3840; column 10 is where that bar's
    // first note begins. The short bar before it passes as a pickup.
    const std::vector<Case> cases = {
        {head + "[melody]\n| C4:2 | C4:1 D4 | C4:1 |\n", ":6:10:", "lasts 3840 ticks"},
        {head + "[melody]\n| C4:1 | C4:2 | C4:1 | C4 |\n", ":6:10:", "bar 2"},
        {head + "[melody]\n| C4:1~ | D4:1 |\n", ":6:11:", "does not continue"},
        {head + "[melody]\n| C4:1~ |\n", ":5:1:", "ends inside a tie"},
        {head + "[melody]\n| C4:1 | C4 |\n[bass]\n| C3:1 |\n", ":7:1:", "bars"},
        {head + "[melody]\n| C4:2 | C4:1 | C4:2 |\n[bass]\n| C3:2 | C3:1 | C3:4 |\n",
         ":8:17:", "not as long"},
        {head + "[melody]\n| C4:1 | C4:2 | C4:4 | C4:1 |\n", ":6:10:", "bar 2"},
        {head + "[melody]\n| H4:1 |\n", ":6:3:", "A to G"},
        {head + "[melody]\n| C4:3 |\n", ":6:3:", "a duration"},
        {head + "[melody]\n| C10:1 |\n", ":6:3:", "octave"},
        {head + "[melody]\n| C4+C4:1 |\n", ":6:3:", "same note twice"},
        {head + "[melody]\n| R:1~ |\n", ":6:3:", "rest cannot be tied"},
        {head + "[melody]\n| C4:1 :|x9\n", ":6:8:", "closing repeat"},
        {head + "[bass]\n| C4:1 |\n", ":5:1:", "must be [melody]"},
        {head + "[melody]\n| C4:1 |\n[melody]\n| C4:1 |\n", ":7:1:", "given twice"},
        {head + "colour: blue\n[melody]\n| C4:1 |\n", ":5:1:", "unknown header"},
        {head + "tile: 1/3\n[melody]\n| C4:1 |\n", ":5:1:", "note value"},
        {"title: T\ncomposer: C\ntime: 4/4\n[melody]\n| C4:1 |\n", ":4:1:", "\"tempo\" is missing"},
        {head, ":5:1:", "no sections"},
        {head + "[melody]\n", ":5:1:", "no notes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            ParseScore(c.text, "song.score");
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            const std::string what = e.what();
            // The position must come directly after the file name. Its closing colon matters:
            // without it, an expected column 1 would also accept column 10.
            EXPECT_TRUE(what.starts_with(std::string("song.score") + c.where)) << what;
            EXPECT_NE(what.find(c.message), std::string::npos) << what;
        }
    }
}

}  // namespace
}  // namespace keyrain::chart
