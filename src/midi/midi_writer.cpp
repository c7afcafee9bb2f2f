// Standard MIDI File writer for the model the parser reads.
#include <algorithm>
#include <bit>
#include <string_view>

#include "midi/error.h"
#include "midi/midi_file.h"

namespace keyrain::chart {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The most that four groups of seven bits can hold, which is also the longest number the parser's
// VarLen accepts.
constexpr std::uint32_t kMaxDelta = 0x0FFFFFFF;

void PutU16(Bytes& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

void PutU32(Bytes& out, std::uint32_t v) {
    PutU16(out, v >> 16);
    PutU16(out, v & 0xFFFFu);
}

// Groups are collected lowest first and written highest first, each but the last with its high bit
// set: 200 splits into 72 and 1 and is written as 0x81 0x48. Zero still yields one byte, because
// the loop body runs before the test.
void PutVarLen(Bytes& out, std::uint32_t v) {
    std::uint8_t groups[5];
    int n = 0;
    do {
        groups[n++] = static_cast<std::uint8_t>(v & 0x7Fu);
        v >>= 7;
    } while (v != 0);
    while (n > 1)
        out.push_back(static_cast<std::uint8_t>(groups[--n] | 0x80u));
    out.push_back(groups[0]);
}

// The length comes from the finished body, so a chunk has to be built completely before it is put
// out.
void PutChunk(Bytes& out, std::string_view id, const Bytes& body) {
    out.insert(out.end(), id.begin(), id.end());
    PutU32(out, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
}

// At one tick: conductor events, then releases, then onsets (so a re-struck key is released
// first), then the releases of notes that last no time at all.
enum class Rank { kMeta, kOff, kOn, kInstantOff };

// Holds no delta time: that depends on the neighbour in the sorted list, so TrackBody works it out
// last.
struct Event {
    std::int32_t tick;
    Rank rank;
    Bytes data;  // status byte first
};

Event Meta(std::int32_t tick, std::uint8_t type, Bytes payload) {
    Bytes data{0xFF, type};
    PutVarLen(data, static_cast<std::uint32_t>(payload.size()));
    data.insert(data.end(), payload.begin(), payload.end());
    return Event{tick, Rank::kMeta, std::move(data)};
}

void Check(bool ok, const std::string& what) {
    if (!ok) throw Error("cannot write MIDI: " + what);
}

void AddConductor(const MidiFile& file, std::vector<Event>& events) {
    for (const TempoChange& t : file.tempos) {
        // A tempo is stored in three bytes, hence the upper bound of 0xFFFFFF.
        Check(t.tick >= 0 && t.microsPerQuarter > 0 && t.microsPerQuarter <= 0xFFFFFFu,
              "tempo out of range");
        events.push_back(Meta(t.tick, 0x51,
                              {static_cast<std::uint8_t>(t.microsPerQuarter >> 16),
                               static_cast<std::uint8_t>(t.microsPerQuarter >> 8),
                               static_cast<std::uint8_t>(t.microsPerQuarter)}));
    }
    for (const TimeSignature& s : file.timeSignatures) {
        Check(s.tick >= 0 && s.numerator >= 1 && s.numerator <= 255 && s.denominator >= 1 &&
                  s.denominator <= 64 && std::has_single_bit(static_cast<unsigned>(s.denominator)),
              "time signature out of range");
        // The file stores the exponent: a denominator of 8 becomes 3. This is exact because the
        // check has admitted only powers of two.
        const auto log2 =
            static_cast<std::uint8_t>(std::countr_zero(static_cast<unsigned>(s.denominator)));
        events.push_back(Meta(s.tick, 0x58, {static_cast<std::uint8_t>(s.numerator), log2, 24, 8}));
    }
    for (const KeySignature& k : file.keySignatures) {
        Check(k.tick >= 0 && k.sharps >= -7 && k.sharps <= 7, "key signature out of range");
        // Goes through a signed byte, so three flats (-3) are written as 0xFD, which the parser
        // reads back as -3.
        events.push_back(Meta(k.tick, 0x59,
                              {static_cast<std::uint8_t>(static_cast<std::int8_t>(k.sharps)),
                               static_cast<std::uint8_t>(k.minor ? 1 : 0)}));
    }
}

Bytes TrackBody(const MidiFile& file, const MidiTrack& track, bool conductor) {
    std::vector<Event> events;
    if (!track.name.empty()) {
        events.push_back(Meta(0, 0x03, Bytes(track.name.begin(), track.name.end())));
    }
    if (conductor) AddConductor(file, events);
    for (const MidiNote& n : track.notes) {
        // Velocity 0 is refused for a note because a note-on with velocity 0 would be read as a
        // release.
        Check(n.pitch < 128 && n.velocity >= 1 && n.velocity < 128 && n.channel < 16,
              "note pitch, velocity or channel out of range");
        // Written as a subtraction so that no sum can overflow; it relies on the duration having
        // been found non-negative just before. The sum formed below is then within kMaxMidiTick.
        Check(n.start >= 0 && n.duration >= 0 && n.start <= kMaxMidiTick - n.duration,
              "note time out of range");
        const auto on = static_cast<std::uint8_t>(0x90u | n.channel);
        events.push_back(Event{n.start, Rank::kOn, {on, n.pitch, n.velocity}});
        // The release uses the same status byte as the onset, so a run of notes on one channel
        // needs that byte only once. A note of zero length takes the last rank, or its release
        // would sort ahead of its own onset.
        events.push_back(Event{n.start + n.duration,
                               n.duration == 0 ? Rank::kInstantOff : Rank::kOff,
                               {on, n.pitch, 0}});
    }
    // Stable, so events with the same tick and rank keep the order in which they were added.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.rank < b.rank;
    });

    Bytes body;
    std::int32_t tick = 0;
    std::uint8_t running = 0;
    for (const Event& e : events) {
        // A delta time holds 28 bits; longer silences are bridged with empty text events.
        auto delta = static_cast<std::uint32_t>(e.tick - tick);
        // For a gap of 0x10000000 ticks this writes one empty text event after 0x0FFFFFFF ticks
        // and leaves a delta of 1.
        for (; delta > kMaxDelta; delta -= kMaxDelta) {
            PutVarLen(body, kMaxDelta);
            body.insert(body.end(), {0xFF, 0x01, 0x00});
            // The text event cancels running status for a reader, so the next channel event must
            // state its status again.
            running = 0;
        }
        PutVarLen(body, delta);
        tick = e.tick;
        const std::uint8_t status = e.data[0];
        const bool channelEvent = status < 0xF0;
        // Leaves out the status byte when it repeats the previous one: 90 3C 40 followed by a
        // second note gives just 3E 40 after its delta.
        body.insert(body.end(), e.data.begin() + (channelEvent && status == running ? 1 : 0),
                    e.data.end());
        running = channelEvent ? status : 0;
    }
    // A delta of zero and an End of Track, so the track ends at the tick of its last event.
    body.insert(body.end(), {0x00, 0xFF, 0x2F, 0x00});
    return body;
}

}  // namespace

std::vector<std::uint8_t> WriteMidi(const MidiFile& file) {
    Check(file.format == 0 || file.format == 1, "only formats 0 and 1 are written");
    Check(!file.tracks.empty() && file.tracks.size() <= 0xFFFF, "track count out of range");
    Check(file.format == 1 || file.tracks.size() == 1, "a format 0 file has exactly one track");
    // The division must stay below 0x8000, because its top bit would make a reader take it for
    // SMPTE frames.
    Check(file.ticksPerQuarter > 0 && file.ticksPerQuarter < 0x8000, "division out of range");

    Bytes out;
    Bytes header;
    PutU16(header, static_cast<std::uint32_t>(file.format));
    PutU16(header, static_cast<std::uint32_t>(file.tracks.size()));
    PutU16(header, static_cast<std::uint32_t>(file.ticksPerQuarter));
    PutChunk(out, "MThd", header);
    // Only the first track receives the file's tempo, metre and key events.
    for (std::size_t i = 0; i < file.tracks.size(); ++i) {
        PutChunk(out, "MTrk", TrackBody(file, file.tracks[i], i == 0));
    }
    return out;
}

}  // namespace keyrain::chart
