// Choosing tiles is a weighted selection on a line: melody onsets (and accompaniment onsets
// where the melody rests for long) compete for tiles that must start a tile apart; the best
// set keeps as many melody notes as it can, preferring strong beats and long notes. What loses
// becomes delayed notes of the tile sounding at the time.
#include "midi/converter.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <stdexcept>
#include <string_view>
#include <unordered_set>

#include "chart/chart_reader.h"
#include "midi/error.h"
#include "midi/file_io.h"

namespace keyrain::chart {
namespace {

constexpr int kDrumChannel = 9;
constexpr double kTargetTileSeconds = 0.24;  // the game scrolls one tile in 0.21 to 0.27 s
constexpr int kMinTileTicks = 4;
constexpr int kDoubleSpacing = 4;      // tiles between two doubles, at least
constexpr int kDoubleMinInterval = 3;  // semitones: a third or wider reads as a chord
constexpr int kFillAfterRest = 8;      // tiles of melody rest before the accompaniment gets tiles

struct Onset {
    int tick = 0;
    bool melody = true;
    std::vector<const MidiNote*> notes;
    int duration = 0;  // the longest note
};

struct Timing {
    int tile = 0;  // ticks
    int beat = 0;
};

std::string Lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

int NoteId(int pitch) {
    while (pitch < kLowestNote)
        pitch += 12;
    while (pitch > kHighestNote)
        pitch -= 12;
    return pitch;
}

bool HasWord(const std::string& label, std::initializer_list<std::string_view> words) {
    const std::string l = Lower(label);
    for (std::string_view w : words) {
        for (std::size_t at = l.find(w); at != std::string::npos; at = l.find(w, at + 1)) {
            // Short words count alone ("rh", not "rhythm"); long ones anywhere ("lead vox").
            const bool startOk = w.size() > 3 || at == 0 || !std::isalpha((unsigned char)l[at - 1]);
            const std::size_t end = at + w.size();
            const bool endOk =
                w.size() > 3 || end == l.size() || !std::isalpha((unsigned char)l[end]);
            if (startOk && endOk) return true;
        }
    }
    return false;
}

// How long the part's notes last, on average, in ticks.
double MeanDuration(const Part& p) {
    double sum = 0;
    for (const MidiNote& n : p.notes)
        sum += n.duration;
    return sum / static_cast<double>(p.notes.size());
}

std::size_t ChooseMelody(const std::vector<Part>& parts, const std::string& wanted,
                         int ticksPerQuarter) {
    if (!wanted.empty()) {
        if (std::all_of(wanted.begin(), wanted.end(),
                        [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
            const std::size_t n = wanted.size() > 4 ? 0 : std::stoul(wanted);
            if (n < 1 || n > parts.size()) {
                throw Error("there is no part " + wanted + "; the file has " +
                            std::to_string(parts.size()) + " (see --list)");
            }
            return n - 1;
        }
        for (std::size_t i = 0; i < parts.size(); ++i) {
            if (Lower(parts[i].label) == Lower(wanted)) return i;
        }
        throw Error("no track is named \"" + wanted + "\" (see --list)");
    }
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (Lower(parts[i].label).find("melody") != std::string::npos) return i;
    }
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (HasWord(parts[i].label, {"lead", "right", "rh", "r.h.", "vocal", "voice", "vox", "solo",
                                     "melodie", "tune", "treble", "soprano", "singer"}))
            return i;
    }
    const auto lower = [](const Part& p) {
        return HasWord(p.label, {"bass", "left", "lh", "l.h.", "drum", "perc", "kit"});
    };
    std::size_t most = 0;
    for (const Part& p : parts)
        most = std::max(most, p.notes.size());
    std::size_t best = 0;
    double bestPitch = -1;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const Part& p = parts[i];
        // A line is sustained when its notes last a sixteenth or more: not a flurry of grace
        // notes or a plucked pattern.
        const bool line = p.notes.size() * 4 >= most && MeanDuration(p) * 4 >= ticksPerQuarter;
        const double pitch = p.meanPitch - (lower(p) ? 48 : 0) - (line ? 0 : 60);
        if (pitch > bestPitch) {
            best = i;
            bestPitch = pitch;
        }
    }
    return best;
}

// The tempo heard for the longest stretch of the notes.
std::uint32_t MainTempo(const MidiFile& midi, int firstTick, int lastTick) {
    std::map<std::uint32_t, long long> span;
    std::uint32_t current = 500000;  // the file format's default, 120 per minute
    int from = firstTick;
    for (const TempoChange& t : midi.tempos) {
        if (t.tick > from) {
            span[current] += std::min(t.tick, lastTick) - from;
            from = std::min(t.tick, lastTick);
        }
        current = t.microsPerQuarter;
    }
    span[current] += std::max(0, lastTick - from);
    return std::max_element(span.begin(), span.end(),
                            [](auto& a, auto& b) { return a.second < b.second; })
        ->first;
}

NoteValue AutoTile(int ticksPerQuarter, std::uint32_t microsPerQuarter) {
    NoteValue best{0, 1};
    double bestError = 0;
    for (int den = 1; den <= 32; den *= 2) {
        const NoteValue v{1, den};
        if (4 * ticksPerQuarter % den != 0) continue;
        const double seconds = 4.0 / den * microsPerQuarter / 1e6;
        const double error = std::abs(std::log(seconds / kTargetTileSeconds));
        if (best.numerator == 0 || error < bestError) {
            best = v;
            bestError = error;
        }
    }
    if (best.numerator == 0) throw Error("no note value fits this file's resolution; give --tile");
    return best;
}

std::vector<Onset> GroupOnsets(const std::vector<MidiNote>& notes, bool melody, int tolerance) {
    std::vector<Onset> onsets;
    for (const MidiNote& n : notes) {
        if (onsets.empty() || n.start - onsets.back().tick > tolerance) {
            onsets.push_back(Onset{n.start, melody, {}, 0});
        }
        onsets.back().notes.push_back(&n);
        onsets.back().duration = std::max(onsets.back().duration, n.duration);
    }
    return onsets;
}

int HoldFromRhythm(const std::vector<Onset>& melody, int tile) {
    std::map<int, int> intervals;
    for (std::size_t i = 1; i < melody.size(); ++i)
        ++intervals[melody[i].tick - melody[i - 1].tick];
    int common = tile;
    int count = 0;
    for (auto [interval, n] : intervals) {
        if (n > count) {
            common = interval;
            count = n;
        }
    }
    return static_cast<int>(std::max(2LL * tile, 3LL * std::max(common, tile) / 2));
}

// Accompaniment onsets where the melody has been silent for a while and stays so for a tile:
// intros, interludes and endings still get something to play.
std::vector<Onset> Fillers(const std::vector<Onset>& melody,
                           const std::vector<Onset>& accompaniment, int tile) {
    std::vector<Onset> out;
    std::size_t next = 0;  // first melody onset after the accompaniment onset
    int silentSince = INT32_MIN / 2;
    for (const Onset& a : accompaniment) {
        while (next < melody.size() && melody[next].tick <= a.tick) {
            silentSince = std::max(silentSince, melody[next].tick + melody[next].duration);
            ++next;
        }
        const int nextMelody = next < melody.size() ? melody[next].tick : INT32_MAX;
        const bool longRest =
            next == 0 || (next == melody.size() && a.tick >= silentSince) ||
            (nextMelody - silentSince >= kFillAfterRest * tile && a.tick >= silentSince);
        if (longRest && a.tick <= nextMelody - tile) {
            Onset filler = a;
            filler.melody = false;
            out.push_back(std::move(filler));
        }
    }
    return out;
}

int Weight(const Onset& o, const Timing& timing) {
    const int strength = (o.tick % timing.tile == 0) + (o.tick % timing.beat == 0) +
                         (o.tick % (2 * timing.beat) == 0);
    if (!o.melody) return 10 + strength;
    const long long held = std::min(4LL * o.duration / timing.tile, 16LL);  // in quarter tiles
    return 1000 + 10 * strength + static_cast<int>(held);
}

// Indexes of the chosen candidates (sorted by tick), any two at least one tile apart.
std::vector<std::size_t> ChooseTiles(const std::vector<Onset>& candidates, const Timing& timing) {
    const std::size_t n = candidates.size();
    std::vector<long long> best(n + 1, 0);  // best[i]: best total of the first i candidates
    std::vector<std::size_t> previous(n);   // candidates that fit before candidate i
    std::size_t fit = 0;
    for (std::size_t i = 0; i < n; ++i) {
        while (candidates[fit].tick <= candidates[i].tick - timing.tile)
            ++fit;
        previous[i] = fit;
        best[i + 1] = std::max(best[i], Weight(candidates[i], timing) + best[fit]);
    }
    std::vector<std::size_t> chosen;
    for (std::size_t i = n; i > 0;) {
        if (best[i] == best[i - 1]) {
            --i;
        } else {
            chosen.push_back(i - 1);
            i = previous[i - 1];
        }
    }
    std::reverse(chosen.begin(), chosen.end());
    return chosen;
}

// Gives every note of the tile the time `when` returns, keeping the first of any two notes
// that end up the same.
template <class When>
void Retime(Tile& tile, When when) {
    std::unordered_set<std::uint64_t> seen;
    ChartNotes kept;
    for (ChartNote n : tile.notes) {
        n.appear = when(n);
        const std::uint64_t key = (std::uint64_t{static_cast<std::uint32_t>(n.id)} << 32) |
                                  static_cast<std::uint32_t>(n.appear);
        if (seen.insert(key).second) kept.push_back(n);
    }
    tile.notes = std::move(kept);
}

// Offsets below this are heard as "with the tap".
int AtTap(int tile) {
    return tile / 16;
}

bool HasDelayedNotes(const Tile& tile) {
    return std::any_of(tile.notes.begin(), tile.notes.end(),
                       [](const ChartNote& n) { return n.appear != 0; });
}

// The game turns a normal tile into a double when its delayed notes all sound at one delay
// within half a tile. Where that was not asked for, move those notes off that window.
int AvoidAccidentalDouble(Tile& tile, int tickPerTile) {
    int low = INT32_MAX;
    int high = INT32_MIN;
    for (const ChartNote& n : tile.notes) {
        if (n.appear == 0) continue;
        low = std::min(low, n.appear - tile.start);
        high = std::max(high, n.appear - tile.start);
    }
    if (low == INT32_MAX || high - low >= AtTap(tickPerTile) ||
        high > tickPerTile / 2 + tickPerTile / 32)
        return 0;
    int moved = 0;
    Retime(tile, [&](const ChartNote& n) {
        if (n.appear == 0) return 0;
        ++moved;
        return n.appear - tile.start < tickPerTile * 9 / 32 ? 0 : tile.start + tickPerTile * 9 / 16;
    });
    return moved;
}

// A two-note melody chord on a tile with nothing else delayed becomes a double: the upper
// note at the tap, the lower one a quarter tile later.
bool MakeDouble(Tile& tile, const Onset& onset, int tickPerTile) {
    if (onset.notes.size() != 2 || HasDelayedNotes(tile)) return false;
    const int a = onset.notes[0]->pitch;
    const int b = onset.notes[1]->pitch;
    const int lower = NoteId(std::min(a, b));
    if (std::abs(a - b) < kDoubleMinInterval || lower == NoteId(std::max(a, b))) return false;
    Retime(tile, [&](const ChartNote& n) {
        return n.id == lower ? tile.start + tickPerTile / 4 : n.appear;
    });
    return true;
}

// Every voice's notes in time order, the melody's apart; the higher note first at one tick.
struct Voices {
    std::vector<MidiNote> melody;
    std::vector<MidiNote> others;

    int FirstTick() const {
        return std::min(melody.front().start, others.empty() ? INT32_MAX : others.front().start);
    }
    int LastTick() const {
        return std::max(melody.back().start, others.empty() ? 0 : others.back().start);
    }
};

Voices SortVoices(const std::vector<Part>& parts, std::size_t melodyIndex) {
    Voices v;
    v.melody = parts[melodyIndex].notes;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i != melodyIndex)
            v.others.insert(v.others.end(), parts[i].notes.begin(), parts[i].notes.end());
    }
    auto byStart = [](const MidiNote& a, const MidiNote& b) {
        return a.start != b.start ? a.start < b.start : a.pitch > b.pitch;
    };
    std::stable_sort(v.melody.begin(), v.melody.end(), byStart);
    std::stable_sort(v.others.begin(), v.others.end(), byStart);
    return v;
}

Timing TimingOf(const MidiFile& midi, const NoteValue& tile) {
    Timing timing;
    timing.tile = tile.Ticks(midi.ticksPerQuarter);
    if (timing.tile < kMinTileTicks) {
        throw Error("a tile of " + tile.ToString() + " is only " + std::to_string(timing.tile) +
                    " ticks at this file's resolution; choose a longer note value");
    }
    // The beat a double may fall on: the metre's unit, or its dotted unit in 6/8, 9/8, 12/8.
    timing.beat = midi.ticksPerQuarter;
    if (!midi.timeSignatures.empty()) {
        const TimeSignature& ts = midi.timeSignatures.front();
        const int unit = 4 * midi.ticksPerQuarter / ts.denominator;
        const bool compound = ts.denominator >= 8 && ts.numerator % 3 == 0 && ts.numerator > 3;
        if (unit > 0) timing.beat = compound ? 3 * unit : unit;
    }
    return timing;
}

// Melody notes held long enough become long tiles; returns how many.
int HoldLongNotes(Chart& chart, const std::vector<Onset>& onsets, int holdTicks) {
    const int T = chart.tickPerTile;
    int count = 0;
    for (std::size_t i = 0; i < onsets.size(); ++i) {
        const Onset& o = onsets[i];
        if (!o.melody || o.duration < holdTicks) continue;
        Tile& tile = chart.lstTiles[i];
        int length = o.duration;
        if (i + 1 < onsets.size()) {
            const int room = chart.lstTiles[i + 1].start - tile.start;
            // A held note ending just short of the next tile reads as legato: run up to it.
            length = room - o.duration <= T / 2 ? room : std::min(length, room);
        }
        if (length >= T + T / 2) {
            tile.duration = length;
            ++count;
        }
    }
    return count;
}

// Every note not tapped sounds with the tile on screen at its onset: at the tap when it
// starts with the tile, else at its own tick. Notes just before the first tile join its tap.
void PlaceTheRest(Chart& chart, const std::vector<Onset>& onsets, const Voices& voices,
                  ConvertReport& stats) {
    const int T = chart.tickPerTile;
    std::vector<const MidiNote*> tapped;
    for (const Onset& o : onsets)
        tapped.insert(tapped.end(), o.notes.begin(), o.notes.end());
    std::sort(tapped.begin(), tapped.end());
    auto place = [&](const MidiNote& n, bool fromMelody) {
        if (std::binary_search(tapped.begin(), tapped.end(), &n)) return;
        auto after = std::upper_bound(chart.lstTiles.begin(), chart.lstTiles.end(), n.start,
                                      [](int tick, const Tile& t) { return tick < t.start; });
        if (after == chart.lstTiles.begin()) {
            if (after->start - n.start <= T) {
                after->notes.push_back(ChartNote{NoteId(n.pitch), 0});
            } else {
                ++stats.droppedNotes;
            }
            return;
        }
        Tile& tile = *(after - 1);
        const int offset = n.start - tile.start;
        tile.notes.push_back(ChartNote{NoteId(n.pitch), offset <= AtTap(T) ? 0 : n.start});
        if (fromMelody) ++stats.mergedMelodyNotes;
    };
    for (const MidiNote& n : voices.melody)
        place(n, true);
    for (const MidiNote& n : voices.others)
        place(n, false);
    for (Tile& tile : chart.lstTiles)
        Retime(tile, [](const ChartNote& n) { return n.appear; });
}

// Doubles where a two-note melody chord falls on a beat, a few tiles apart at least; every
// other normal tile is kept from reading as one.
void ShapeDoubles(Chart& chart, const std::vector<Onset>& onsets, const Timing& timing,
                  bool doubles, ConvertReport& stats) {
    const int T = timing.tile;
    int sinceDouble = kDoubleSpacing;
    for (std::size_t i = 0; i < chart.lstTiles.size(); ++i, ++sinceDouble) {
        Tile& tile = chart.lstTiles[i];
        if (tile.duration > T) continue;
        const bool wanted = doubles && onsets[i].melody && sinceDouble >= kDoubleSpacing &&
                            tile.start % timing.beat == 0;
        if (wanted && MakeDouble(tile, onsets[i], T)) {
            ++stats.doubles;
            sinceDouble = 0;
        } else {
            stats.movedNotes += AvoidAccidentalDouble(tile, T);
        }
    }
}

// Whether a melody part plays both hands: a wide range, and most onsets struck as chords
// spread over more than a hand's easy reach of a fifth.
bool TwoHanded(const std::vector<MidiNote>& notes, int tolerance) {
    if (notes.size() < 16) return false;
    int low = 127, high = 0, onsets = 0, spread = 0;
    for (std::size_t i = 0; i < notes.size();) {
        std::size_t j = i;
        int lo = 127, hi = 0;
        while (j < notes.size() && notes[j].start - notes[i].start <= tolerance) {
            lo = std::min<int>(lo, notes[j].pitch);
            hi = std::max<int>(hi, notes[j].pitch);
            ++j;
        }
        low = std::min(low, lo);
        high = std::max(high, hi);
        ++onsets;
        spread += hi - lo > 7;
        i = j;
    }
    return high - low >= 19 && spread * 10 >= onsets * 3;
}

// Splits a two-handed part by pitch (two means over its notes): the upper hand stays the
// melody, and of it only the top line where an inner note starts under one still held; every
// other note joins the accompaniment.
void SplitHands(std::vector<MidiNote>& melody, std::vector<MidiNote>& others, int tolerance) {
    double lowMean = 127, highMean = 0;
    for (const MidiNote& n : melody) {
        lowMean = std::min<double>(lowMean, n.pitch);
        highMean = std::max<double>(highMean, n.pitch);
    }
    double split = (lowMean + highMean) / 2;
    for (int round = 0; round < 16; ++round) {
        double sums[2] = {0, 0}, counts[2] = {0, 0};
        for (const MidiNote& n : melody) {
            const int side = n.pitch >= split;
            sums[side] += n.pitch;
            counts[side] += 1;
        }
        if (counts[0] == 0 || counts[1] == 0) break;
        split = (sums[0] / counts[0] + sums[1] / counts[1]) / 2;
    }
    std::vector<MidiNote> upper;
    for (const MidiNote& n : melody) {
        bool under = n.pitch < split;
        // The top line: a note under a higher one struck before it and still sounding is
        // an inner voice. Notes are sorted by start; look back over those that may still sound.
        for (auto it = upper.rbegin(); !under && it != upper.rend(); ++it) {
            if (n.start - it->start > 16 * tolerance * 16) break;
            under = it->pitch > n.pitch && n.start - it->start > tolerance &&
                    it->start + it->duration > n.start + tolerance;
        }
        (under ? others : upper).push_back(n);
    }
    melody = std::move(upper);
    auto byStart = [](const MidiNote& a, const MidiNote& b) {
        return a.start != b.start ? a.start < b.start : a.pitch > b.pitch;
    };
    std::stable_sort(others.begin(), others.end(), byStart);
}

// Where both hands strike on a beat and the melody has a single note, the accompaniment's top
// note joins the tile, so that it may become a double.
void JoinHands(std::vector<Onset>& onsets, const std::vector<Onset>& accompaniment,
               const Timing& timing) {
    std::size_t a = 0;
    for (Onset& o : onsets) {
        if (!o.melody || o.notes.size() != 1 || o.tick % timing.beat != 0) continue;
        while (a < accompaniment.size() && accompaniment[a].tick < o.tick)
            ++a;
        if (a == accompaniment.size()) break;
        if (accompaniment[a].tick != o.tick) continue;
        const MidiNote* top = accompaniment[a].notes.front();  // the higher note first
        if (o.notes.front()->pitch - top->pitch >= kDoubleMinInterval) o.notes.push_back(top);
    }
}

// A song longer than `maxRows` tile rows ends at a phrase end within its last quarter: after
// the tile followed by the longest rest, a bar's start counting as a rest of half a bar.
// Returns the tiles left out.
int CutAtAPhraseEnd(Chart& chart, int maxRows, int bar) {
    auto& tiles = chart.lstTiles;
    if (tiles.empty()) return 0;
    const long long origin = tiles.front().start;
    const long long limit = origin + static_cast<long long>(maxRows) * chart.tickPerTile;
    if (static_cast<long long>(tiles.back().start) + tiles.back().duration <= limit) return 0;
    std::size_t cut = 0;
    long long bestRest = -1;
    for (std::size_t i = 0; i + 1 < tiles.size(); ++i) {
        const long long end = static_cast<long long>(tiles[i].start) + tiles[i].duration;
        if (end > limit) break;
        if ((end - origin) * 4 < (limit - origin) * 3) continue;
        const long long next = tiles[i + 1].start;
        const long long rest = next - end + (bar > 0 && next % bar == 0 ? bar / 2 : 0);
        if (rest >= bestRest) {
            bestRest = rest;
            cut = i;
        }
    }
    if (bestRest < 0) {  // nothing ends in the last quarter: the last tile that fits
        while (cut + 1 < tiles.size() &&
               static_cast<long long>(tiles[cut + 1].start) + tiles[cut + 1].duration <= limit)
            ++cut;
    }
    const int dropped = static_cast<int>(tiles.size() - (cut + 1));
    tiles.resize(cut + 1);
    return dropped;
}

// The song starts with its first tile.
void StartAtTheFirstTile(Chart& chart) {
    const int shift = chart.lstTiles.front().start;
    for (Tile& tile : chart.lstTiles) {
        tile.start -= shift;
        for (ChartNote& n : tile.notes) {
            if (n.appear != 0) n.appear -= shift;
        }
    }
}

}  // namespace

std::vector<Part> SplitParts(const MidiFile& midi) {
    std::vector<Part> parts;
    for (std::size_t t = 0; t < midi.tracks.size(); ++t) {
        const MidiTrack& track = midi.tracks[t];
        std::map<int, std::vector<MidiNote>> byChannel;
        for (const MidiNote& n : track.notes) {
            if (n.channel != kDrumChannel) byChannel[n.channel].push_back(n);
        }
        for (auto& [channel, notes] : byChannel) {
            Part p;
            p.label = track.name.empty() ? "track " + std::to_string(t + 1) : track.name;
            p.track = static_cast<int>(t);
            p.channel = channel;
            double sum = 0;
            for (const MidiNote& n : notes)
                sum += n.pitch;
            p.meanPitch = sum / static_cast<double>(notes.size());
            p.notes = std::move(notes);
            parts.push_back(std::move(p));
        }
    }
    return parts;
}

Chart ConvertToChart(const MidiFile& midi, const ConvertOptions& options, ConvertReport* report) {
    ConvertReport stats;
    const std::vector<Part> parts = SplitParts(midi);
    if (parts.empty()) throw Error("the file has no notes to play (drums aside)");
    const std::size_t melodyIndex = ChooseMelody(parts, options.melody, midi.ticksPerQuarter);
    stats.melodyPart = static_cast<int>(melodyIndex) + 1;
    Voices voices = SortVoices(parts, melodyIndex);
    const int handTolerance = std::max(1, midi.ticksPerQuarter / 16);
    if (options.splitHands && TwoHanded(voices.melody, handTolerance)) {
        SplitHands(voices.melody, voices.others, handTolerance);
        stats.handsSplit = true;
    }

    const std::uint32_t tempo = MainTempo(midi, voices.FirstTick(), voices.LastTick());
    stats.tile = options.tile ? *options.tile : AutoTile(midi.ticksPerQuarter, tempo);
    const Timing timing = TimingOf(midi, stats.tile);
    const int T = timing.tile;
    stats.tickPerTile = T;

    const std::vector<Onset> melody = GroupOnsets(voices.melody, true, AtTap(T));
    const std::vector<Onset> accompaniment = GroupOnsets(voices.others, false, AtTap(T));
    stats.holdTicks =
        options.hold ? options.hold->Ticks(midi.ticksPerQuarter) : HoldFromRhythm(melody, T);
    if (stats.holdTicks < T + T / 2) {
        throw Error("the hold value must be at least one and a half tiles (" +
                    std::to_string(T + T / 2) + " ticks)");
    }

    std::vector<Onset> candidates = melody;
    for (Onset& f : Fillers(melody, accompaniment, T))
        candidates.push_back(std::move(f));
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Onset& a, const Onset& b) { return a.tick < b.tick; });
    std::vector<Onset> onsets;  // one per tile
    for (std::size_t c : ChooseTiles(candidates, timing))
        onsets.push_back(candidates[c]);
    if (options.handDoubles) JoinHands(onsets, accompaniment, timing);

    Chart chart;
    chart.tickPerTile = T;
    chart.author = options.author;
    chart.bmp = static_cast<int>(std::lround(60e6 / tempo));
    for (const Onset& o : onsets) {
        Tile tile{o.tick, T, {}};
        for (const MidiNote* n : o.notes)
            tile.notes.push_back(ChartNote{NoteId(n->pitch), 0});
        chart.lstTiles.push_back(std::move(tile));
    }
    stats.longTiles = HoldLongNotes(chart, onsets, stats.holdTicks);
    PlaceTheRest(chart, onsets, voices, stats);
    ShapeDoubles(chart, onsets, timing, options.doubles, stats);
    if (options.maxRows > 0) {
        int bar = timing.beat * 4;
        if (!midi.timeSignatures.empty()) {
            const TimeSignature& ts = midi.timeSignatures.front();
            bar = 4 * midi.ticksPerQuarter * ts.numerator / ts.denominator;
        }
        stats.cutTiles = CutAtAPhraseEnd(chart, options.maxRows, bar);
    }
    StartAtTheFirstTile(chart);
    stats.tiles = static_cast<int>(chart.lstTiles.size());
    // Too long a song, or ticks too far apart for its tiles, is the input's fault.
    if (auto bounds = CheckChartBounds(chart); !bounds)
        throw Error("the song does not fit in a chart: " + bounds.error());
    try {
        CheckChart(chart);
    } catch (const Error& e) {
        // Not the input's fault: a defect here, kept apart from the refusals above.
        throw std::logic_error(std::string("the converter made a broken chart: ") + e.what());
    }
    if (report) *report = stats;
    return chart;
}

Chart ConvertMidiFile(const std::filesystem::path& in,
                      const std::optional<std::filesystem::path>& out,
                      const ConvertOptions& options, ConvertReport* report) {
    Chart chart = ConvertToChart(ParseMidi(ReadFileBytes(in)), options, report);
    if (out) WriteFileAtomically(*out, EncodeChart(chart));
    return chart;
}

}  // namespace keyrain::chart
