// Standard MIDI File parser. Every read goes through Reader, which checks the bound first,
// so a lying length field can only ever produce an Error.
#include "midi/midi_file.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

#include "midi/error.h"

namespace keyrain::chart {
namespace {

// The buffer has room for "0x", the sixteen digits of a 64-bit size and the closing zero.
std::string Hex(std::size_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%zx", value);
    return text;
}

// A bounded view of the file: `base` is the offset of its first byte, for messages.
class Reader {
public:
    // A reader for a chunk is given that chunk's place in the file as `base`, so a message raised
    // deep inside a track still names an offset counted from the start of the whole span and not
    // of the chunk.
    Reader(std::span<const std::uint8_t> bytes, std::size_t base) : bytes_(bytes), base_(base) {}

    bool AtEnd() const { return pos_ == bytes_.size(); }
    // The subtraction cannot wrap: `pos_` moves only after Need has confirmed the bytes are there,
    // so it never passes the size.
    std::size_t Remaining() const { return bytes_.size() - pos_; }
    std::size_t Offset() const { return base_ + pos_; }

    // The offset named is the current position. When Need fails, nothing has been consumed and it
    // is the start of the refused read; when a caller rejects a byte it has already taken, it is
    // the byte after that one.
    [[noreturn]] void Fail(const std::string& what) const {
        throw Error("offset " + Hex(Offset()) + ": " + what);
    }

    std::uint8_t U8(const char* what) {
        Need(1, what);
        return bytes_[pos_++];
    }
    // Leaves the position alone. ParseTrack depends on this, because under running status the byte
    // it looks at is already the first data byte of the event and must be read again.
    std::uint8_t Peek(const char* what) {
        Need(1, what);
        return bytes_[pos_];
    }
    // Big-endian, as MIDI stores its numbers: 0x01 0xE0 gives 256 + 224 = 480.
    std::uint32_t U16(const char* what) {
        Need(2, what);
        std::uint32_t v = (std::uint32_t{bytes_[pos_]} << 8) | bytes_[pos_ + 1];
        pos_ += 2;
        return v;
    }
    std::uint32_t U32(const char* what) {
        Need(4, what);
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v = (v << 8) | bytes_[pos_ + i];
        pos_ += 4;
        return v;
    }
    // Variable-length quantity: at most four bytes, seven bits each.
    std::uint32_t VarLen(const char* what) {
        // The high bit of each byte says that another follows. For 0x81 0x48 the first pass leaves
        // v = 1, the second gives 1 * 128 + 72 = 200 and returns. The largest result is
        // 0x0FFFFFFF.
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            std::uint8_t b = U8(what);
            v = (v << 7) | (b & 0x7Fu);
            if ((b & 0x80u) == 0) return v;
        }
        // Reached only when the fourth byte still has its high bit set.
        Fail(std::string(what) + " is a variable-length number longer than four bytes");
    }
    // The result is a view into the caller's buffer, not a copy, so it lives only as long as that
    // buffer does.
    std::span<const std::uint8_t> Bytes(std::size_t n, const char* what) {
        Need(n, what);
        auto out = bytes_.subspan(pos_, n);
        pos_ += n;
        return out;
    }

private:
    // Compares `n` with what is left instead of adding it to the position, so a huge length cannot
    // overflow its way past the test.
    void Need(std::size_t n, const char* what) const {
        if (Remaining() < n) {
            Fail(std::string("unexpected end of data while reading ") + what);
        }
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t base_;
    std::size_t pos_ = 0;
};

// Notes still sounding, a FIFO per channel and pitch threaded through the track's note list:
// a note-off ends the oldest sounding note of its key, so overlapping re-strikes pair up in
// the order they were played, in constant time whatever the file holds.
class OpenNotes {
public:
    // Index 0 is a real note, so an empty list needs its own mark and the arrays cannot simply
    // start zeroed. Notes must be added to the vector through Start alone, since `next_` runs
    // parallel to it, entry for entry.
    explicit OpenNotes(std::vector<MidiNote>& notes) : notes_(notes) {
        head_.fill(kNone);
        tail_.fill(kNone);
    }

    void Start(std::int32_t tick, std::uint8_t channel, std::uint8_t pitch, std::uint8_t velocity) {
        // Needs channel < 16 and pitch < 128, which ParseTrack ensures by masking the status and
        // refusing data bytes with the high bit set. The largest key is then 15 * 128 + 127 =
        // 2047, the last slot of the arrays.
        const int key = channel * 128 + pitch;
        const auto index = static_cast<std::int32_t>(notes_.size());
        // The duration of -1 marks a note as still sounding until Stop or StopAll replaces it.
        notes_.push_back(MidiNote{tick, -1, pitch, velocity, channel});
        next_.push_back(kNone);
        // An empty list gets this note as its head; otherwise the note is linked behind the last
        // one, which keeps the oldest in front for Stop.
        if (tail_[key] == kNone) {
            head_[key] = index;
        } else {
            next_[static_cast<std::size_t>(tail_[key])] = index;
        }
        tail_[key] = index;
    }

    // A release with nothing sounding is ignored, as players do.
    void Stop(std::int32_t tick, std::uint8_t channel, std::uint8_t pitch) {
        const int key = channel * 128 + pitch;
        const std::int32_t index = head_[key];
        if (index == kNone) return;
        MidiNote& note = notes_[static_cast<std::size_t>(index)];
        // Ticks never run backwards within a track, so this is zero or more and cannot be mistaken
        // for the -1 of a sounding note.
        note.duration = tick - note.start;
        head_[key] = next_[static_cast<std::size_t>(index)];
        // When the last note leaves, the tail must be cleared as well. Otherwise the next Start
        // would link its note behind a finished one and leave the head empty, and no Stop would
        // find it.
        if (head_[key] == kNone) tail_[key] = kNone;
    }

    // Whatever is still held ends with the track.
    void StopAll(std::int32_t tick) {
        // Goes by the -1 mark and leaves the lists as they are, so it has to be the last call made
        // for a track.
        for (MidiNote& note : notes_) {
            if (note.duration < 0) note.duration = tick - note.start;
        }
    }

private:
    static constexpr std::int32_t kNone = -1;
    std::vector<MidiNote>& notes_;
    std::vector<std::int32_t> next_;
    std::array<std::int32_t, std::size_t{16} * 128> head_;
    std::array<std::int32_t, std::size_t{16} * 128> tail_;
};

int DataBytesOf(std::uint8_t status) {
    // Drops the channel and keeps the event kind. Program change (0xC0) and channel pressure
    // (0xD0) carry one data byte, the other channel events two.
    const std::uint8_t kind = status & 0xF0u;
    return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}

void ParseMeta(Reader& in, std::uint8_t type, std::int32_t tick, MidiFile& file, MidiTrack& track,
               bool& nameSeen, bool smpte) {
    // Taken before the length is read, so the errors below point at the start of the event's
    // length field even though the reader has moved past the payload by then.
    const std::size_t at = in.Offset();
    const std::uint32_t length = in.VarLen("a meta event length");
    // The payload is consumed whole before its type is looked at, so the reader stands at the next
    // event whether or not the type is known.
    auto data = in.Bytes(length, "a meta event");
    auto wrongLength = [&](const char* name, std::uint32_t want) {
        throw Error("offset " + Hex(at) + ": " + name + " meta event has length " +
                    std::to_string(length) + ", expected " + std::to_string(want));
    };
    switch (type) {
        case 0x01:  // text: karaoke files keep the song's name in "@T" lines
            // A bare "@T" is ignored. The limit of two lines holds for the file as a whole, not
            // per track, because the list belongs to `file`.
            if (length > 2 && data[0] == '@' && data[1] == 'T' && file.titleLines.size() < 2)
                file.titleLines.emplace_back(data.begin() + 2, data.end());
            break;
        case 0x03:  // track name
            if (!nameSeen) {
                // The bytes are kept as they stand, in whatever encoding the file used. Once a
                // name event has been seen, even an empty one, later ones in the track are
                // ignored.
                track.name.assign(data.begin(), data.end());
                nameSeen = true;
            }
            break;
        case 0x51: {
            if (length != 3) wrongLength("tempo", 3);
            // Three bytes, big-endian: 0x07 0xA1 0x20 is 500000 microseconds a quarter, or 120
            // quarters a minute.
            const std::uint32_t micros =
                (std::uint32_t{data[0]} << 16) | (std::uint32_t{data[1]} << 8) | data[2];
            if (micros == 0) throw Error("offset " + Hex(at) + ": tempo of zero microseconds");
            // Frames keep their own time: a tempo has nothing to say there.
            if (!smpte) file.tempos.push_back(TempoChange{tick, micros});
            break;
        }
        case 0x58: {
            if (length != 4) wrongLength("time signature", 4);
            // The second byte is the exponent of the denominator, so 6/8 is stored as 6 and 3, and
            // 1 << 3 gives 8. The limit of 6 allows denominators up to 64, the same bound the
            // writer checks.
            if (data[0] == 0 || data[1] > 6) {
                throw Error("offset " + Hex(at) + ": time signature is out of range");
            }
            file.timeSignatures.push_back(TimeSignature{tick, data[0], 1 << data[1]});
            break;
        }
        case 0x59: {
            if (length != 2) wrongLength("key signature", 2);
            // The byte is signed: 0xFD reads as -3, meaning three flats.
            const auto sharps = static_cast<std::int8_t>(data[0]);
            if (sharps < -7 || sharps > 7 || data[1] > 1) {
                throw Error("offset " + Hex(at) + ": key signature is out of range");
            }
            file.keySignatures.push_back(KeySignature{tick, sharps, data[1] == 1});
            break;
        }
        default:  // text, markers, sequencer data: nothing a chart uses
            break;
    }
}

// `from` is the tick the track starts at (after the sequences before it, in format 2); `end`
// receives the tick of its End of Track.
MidiTrack ParseTrack(Reader in, MidiFile& file, int number, std::int32_t from, std::int32_t& end,
                     bool smpte) {
    MidiTrack track;
    // Holds a reference to the track's note list, so `track` has to be declared first and outlive
    // it.
    OpenNotes open(track.notes);
    bool nameSeen = false;
    // Tested against kMaxMidiTick after each delta. In format 2 the count begins where the
    // previous sequence ended, so the limit covers all the sequences together.
    std::int64_t tick = from;
    std::uint8_t running = 0;  // 0: no running status yet, or cancelled by meta/sysex
    const std::string label = "track " + std::to_string(number) + ": ";
    try {
        for (;;) {
            // Tested before the delta time is read, so a track that merely lacks its End of Track
            // gets this message and not one about a truncated number.
            if (in.AtEnd()) in.Fail("track ends without an End of Track event");
            tick += in.VarLen("a delta time");
            if (tick > kMaxMidiTick) in.Fail("the track is longer than the supported tick range");
            const auto now = static_cast<std::int32_t>(tick);

            // A byte with the high bit set is a new status and is consumed. Any other byte is data
            // for the previous channel status and stays in the reader for the loop that collects
            // data bytes.
            std::uint8_t status = in.Peek("an event");
            if (status & 0x80u) {
                in.U8("an event");
            } else if (running == 0) {
                in.Fail("data byte " + Hex(status) + " without a previous status (running status)");
            } else {
                status = running;
            }

            if (status == 0xFF) {
                // After a meta event the next channel event must bring its own status byte; a data
                // byte there is refused above.
                running = 0;
                const std::uint8_t type = in.U8("a meta event type");
                if (type & 0x80u) in.Fail("meta event type " + Hex(type) + " is not 7-bit");
                // The only way out of the loop without an error. It is handled here and not in
                // ParseMeta because it ends the track: it must be empty, must be the last thing in
                // the chunk, and closes the notes still held.
                if (type == 0x2F) {
                    if (in.VarLen("an End of Track length") != 0) {
                        in.Fail("End of Track event has a length");
                    }
                    if (!in.AtEnd()) in.Fail("data after the End of Track event");
                    open.StopAll(now);
                    end = now;
                    return track;
                }
                ParseMeta(in, type, now, file, track, nameSeen, smpte);
            } else if (status == 0xF0 || status == 0xF7) {
                running = 0;
                // The length is an argument, so it is read first, and Bytes then steps over
                // exactly that much. The content is dropped.
                in.Bytes(in.VarLen("a sysex length"), "a sysex event");
            } else if (status >= 0xF0) {
                in.Fail("status byte " + Hex(status) + " is not allowed in a MIDI file");
            } else {
                // Kept for the events that follow without a status byte. Only channel events set
                // it.
                running = status;
                std::uint8_t data[2] = {0, 0};
                // A high bit here means the event was cut short by another status. Refusing it
                // also keeps pitch and velocity below 128, which OpenNotes needs for its index.
                for (int i = 0; i < DataBytesOf(status); ++i) {
                    data[i] = in.U8("a channel event");
                    if (data[i] & 0x80u) {
                        in.Fail("status byte " + Hex(data[i]) + " where a data byte belongs");
                    }
                }
                const auto channel = static_cast<std::uint8_t>(status & 0x0Fu);
                const std::uint8_t kind = status & 0xF0u;
                // A note-on with velocity 0 is a release, so it falls through to Stop.
                // Controllers, pitch bend and the other kinds have been read in full by now and
                // leave no trace in the model.
                if (kind == 0x90 && data[1] > 0) {
                    open.Start(now, channel, data[0], data[1]);
                } else if (kind == 0x80 || kind == 0x90) {
                    open.Stop(now, channel, data[0]);
                }
            }
        }
    } catch (const Error& e) {
        // Puts the track in front of the offset, as in "track 2: offset 0x3a: ...".
        throw Error(label + e.what());
    }
}

}  // namespace

// Returns a view into the input. After unwrapping, ParseMidi counts its offsets from the start of
// the inner MIDI data, while the errors thrown here count from the start of the RIFF file.
std::span<const std::uint8_t> UnwrapRiff(std::span<const std::uint8_t> bytes) {
    auto id = [&](std::size_t at, std::string_view want) {
        return bytes.size() >= at + 4 &&
               std::string_view(reinterpret_cast<const char*>(bytes.data() + at), 4) == want;
    };
    if (!id(0, "RIFF")) return bytes;
    if (!id(8, "RMID")) throw Error("a RIFF file that holds no MIDI (its form is not RMID)");
    // Chunks of the form, each padded to an even length, until "data".
    std::size_t at = 12;
    // `at` starts at 12, which the form check has shown to be inside the file, and the break below
    // stops it from passing the end, so the unsigned subtraction cannot wrap.
    while (bytes.size() - at >= 8) {
        // RIFF lengths are little-endian, unlike those of the MIDI data inside.
        const std::uint32_t length =
            std::uint32_t{bytes[at + 4]} | (std::uint32_t{bytes[at + 5]} << 8) |
            (std::uint32_t{bytes[at + 6]} << 16) | (std::uint32_t{bytes[at + 7]} << 24);
        const std::size_t body = at + 8;
        if (length > bytes.size() - body)
            throw Error("offset " + Hex(at) + ": RIFF chunk runs past the end of the file");
        if (id(at, "data")) return bytes.subspan(body, length);
        // An odd length is followed by one pad byte: a chunk at 12 with 5 bytes has its body at 20
        // and the next chunk at 26. If the pad byte is absent at the end of the file, `at` lands
        // one past the size.
        at = body + length + (length & 1u);
        if (at > bytes.size()) break;
    }
    throw Error("a RIFF MIDI file without its data chunk");
}

MidiFile ParseMidi(std::span<const std::uint8_t> whole) {
    const std::span<const std::uint8_t> bytes = UnwrapRiff(whole);
    Reader in(bytes, 0);
    MidiFile file;
    // Eight bytes of chunk id and length plus the six header bytes used below. ParseRefusal in
    // song_import.cpp looks for "truncated header" and for the "not a Standard MIDI File" text, so
    // a change of wording here changes what the player is told.
    if (bytes.size() < 14) in.Fail("file is too short for a MIDI header (truncated header)");
    auto id = in.Bytes(4, "the header id");
    if (std::string_view(reinterpret_cast<const char*>(id.data()), 4) != "MThd") {
        in.Fail("not a Standard MIDI File (the header chunk id is not MThd)");
    }
    const std::uint32_t headerLength = in.U32("the header length");
    if (headerLength < 6) in.Fail("header chunk is shorter than 6 bytes");
    if (headerLength > in.Remaining()) in.Fail("header chunk runs past the end of the file");
    // A header longer than six bytes is accepted: `in` has already moved past all of it, and the
    // extra bytes are left unread in `header`.
    Reader header(in.Bytes(headerLength, "the header"), 8);
    file.format = static_cast<int>(header.U16("the format"));
    const std::uint32_t trackCount = header.U16("the track count");
    const std::uint32_t division = header.U16("the division");
    if (file.format > 2) throw Error("unknown MIDI format " + std::to_string(file.format));
    if (trackCount == 0) throw Error("the file declares no tracks");
    if (file.format == 0 && trackCount != 1) {
        throw Error("a format 0 file must have exactly one track, this one declares " +
                    std::to_string(trackCount));
    }
    // The top bit of the division selects SMPTE frames instead of ticks per quarter.
    const bool smpte = (division & 0x8000u) != 0;
    if (smpte) {
        // Frames a second (as a negative byte; 29 is 30 with frames dropped) and ticks a frame.
        const int fps = -static_cast<std::int8_t>(division >> 8);
        const int perFrame = static_cast<int>(division & 0xFFu);
        if ((fps != 24 && fps != 25 && fps != 29 && fps != 30) || perFrame == 0)
            in.Fail("SMPTE division of " + std::to_string(fps) + " frames a second and " +
                    std::to_string(perFrame) + " ticks a frame");
        file.ticksPerQuarter = (fps == 29 ? 30 : fps) * perFrame;  // a quarter lasts a second
        // With a quarter of one second this keeps ticks and real time in step. It stays the only
        // tempo, since ParseMeta drops the others when `smpte` is set.
        file.tempos.push_back(TempoChange{0, 1000000});
    } else {
        if (division == 0) throw Error("the division is zero ticks per quarter");
        file.ticksPerQuarter = static_cast<int>(division);
    }

    std::int32_t from = 0;
    // Counts the tracks parsed, not the chunks seen, so an unknown chunk does not use up a place.
    // Whatever follows the last declared track is not read.
    while (file.tracks.size() < trackCount) {
        const int number = static_cast<int>(file.tracks.size()) + 1;
        if (in.Remaining() < 8) {
            in.Fail("file ends before track " + std::to_string(number) + " of " +
                    std::to_string(trackCount));
        }
        auto chunkId = in.Bytes(4, "a chunk id");
        const bool isTrack =
            std::string_view(reinterpret_cast<const char*>(chunkId.data()), 4) == "MTrk";
        const std::uint32_t length = in.U32("a chunk length");
        if (length > in.Remaining()) {
            in.Fail(std::string(isTrack ? "track " + std::to_string(number) : "a chunk") +
                    " declares " + std::to_string(length) + " bytes but only " +
                    std::to_string(in.Remaining()) + " remain (truncated file)");
        }
        // Taken before the body is consumed, since it is the file offset of the body's first byte.
        const std::size_t base = in.Offset();
        auto body = in.Bytes(length, "a chunk");
        // Unknown chunks are skipped, as the file format asks of readers.
        if (isTrack) {
            std::int32_t end = 0;
            // The reader covers this chunk alone, so a broken track cannot run on into the next.
            // The track's tempo, metre and key events go straight into `file`.
            file.tracks.push_back(ParseTrack(Reader(body, base), file, number, from, end, smpte));
            // Format 2's sequences play one after another.
            if (file.format == 2) from = end;
        }
    }

    // The lists were filled track by track and are not yet in time order across tracks. The stable
    // sort leaves events of the same tick in the order they were read.
    auto byTick = [](const auto& a, const auto& b) { return a.tick < b.tick; };
    std::stable_sort(file.tempos.begin(), file.tempos.end(), byTick);
    std::stable_sort(file.timeSignatures.begin(), file.timeSignatures.end(), byTick);
    std::stable_sort(file.keySignatures.begin(), file.keySignatures.end(), byTick);
    return file;
}

}  // namespace keyrain::chart
