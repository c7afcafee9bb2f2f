// Score reader: headers, then sections of bars of notes, expanded into MIDI tracks.
#include "chart/score.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <map>
#include <set>
#include <vector>

#include "midi/error.h"

namespace keyrain::chart {
namespace {

// Turns score text into a Score whose MidiFile is ready to write. Read walks the lines: until the
// first [section] they go to Header, afterwards they are split into tokens that Token adds to the
// newest section. Repeats are copied out when their closing sign is read, so Finish sees plain
// lists of bars, measures them against the first section's and has Expand make the notes. The
// order matters, because SectionStart checks for the headers that Finish later calculates with.
// Errors end the parse at once through Fail, which throws with a line and column.
constexpr int kWhole = 4 * kScoreTicksPerQuarter;
// Finish uses a section's index as its 0-based MIDI channel, so nine sections take 0 to 8 and stop
// short of 9, the drum channel.
constexpr std::size_t kMaxSections = 9;       // channels 1..9; channel 10 is for drums
constexpr std::uint8_t kMelodyVelocity = 96;  // the tune a little above its accompaniment
constexpr std::uint8_t kAccompanimentVelocity = 72;

struct Location {
    int line = 0;
    // Counted from 1 in bytes, so a tab is one column.
    int column = 0;
};

// One token of a bar: a note, a chord or a rest. Duration and tie hold for the whole chord.
struct ScoreEvent {
    int offset = 0;  // ticks from the bar's start
    int duration = 0;
    std::vector<std::uint8_t> pitches;  // empty: a rest
    bool tie = false;
    Location at;
};

struct Bar {
    std::vector<ScoreEvent> events;
    // Sum of the durations added so far, which makes it the offset of the next event too.
    int length = 0;
    Location at;
};

struct Section {
    std::string name;
    Location at;
    std::vector<Bar> bars;
    int repeatFrom = 0;  // first bar a closing repeat sign goes back to
    // Collects events until a bar sign moves it into bars. It may still hold the last bar when the
    // next section starts; Finish picks that up.
    Bar open;
    int duration = kWhole / 4;  // the last written duration carries on
};

class ScoreReader {
public:
    explicit ScoreReader(std::string_view source) : source_(source) {}

    Score Read(std::string_view text);

private:
    // Being noreturn lets code after a failed check rely on the condition, and lets functions end
    // in Fail without returning a value.
    [[noreturn]] void Fail(Location at, const std::string& what) const {
        throw Error(std::string(source_) + ":" + std::to_string(at.line) + ":" +
                    std::to_string(at.column) + ": " + what);
    }

    void Header(std::string_view line, Location at);
    void SectionStart(std::string_view line, Location at);
    void Token(std::string_view token, Location at);
    void CloseBar();
    ScoreEvent Event(std::string_view token, Location at);
    int Duration(std::string_view text, Location at);
    std::uint8_t Pitch(std::string_view text, Location at);
    void Finish(Location end);
    MidiTrack Expand(const Section& section, std::uint8_t channel, std::uint8_t velocity);

    // Only a view: the caller's string must outlive the reader.
    std::string_view source_;
    Score score_;
    std::set<std::string> headers_;
    std::vector<Section> sections_;
};

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

// The whole text must be the number: "12x", " 12" and "+12" fail, as does a value too large for
// int. A minus sign is accepted, so callers check the range.
bool ParseInt(std::string_view text, int& out) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// Gives sharps as positive and flats as negative counts: "F#m" loses its m and finds F# in the
// minor table, 3 sharps. Names are case-sensitive.
std::optional<KeySignature> KeyNamed(std::string_view name) {
    static const std::map<std::string_view, int> kMajor = {
        {"Cb", -7}, {"Gb", -6}, {"Db", -5}, {"Ab", -4}, {"Eb", -3}, {"Bb", -2}, {"F", -1}, {"C", 0},
        {"G", 1},   {"D", 2},   {"A", 3},   {"E", 4},   {"B", 5},   {"F#", 6},  {"C#", 7}};
    static const std::map<std::string_view, int> kMinor = {
        {"Ab", -7}, {"Eb", -6}, {"Bb", -5}, {"F", -4}, {"C", -3}, {"G", -2}, {"D", -1}, {"A", 0},
        {"E", 1},   {"B", 2},   {"F#", 3},  {"C#", 4}, {"G#", 5}, {"D#", 6}, {"A#", 7}};
    // The size test leaves a lone "m" whole, so it is looked up as a name and not found.
    const bool minor = name.size() > 1 && name.back() == 'm';
    if (minor) name.remove_suffix(1);
    const auto& table = minor ? kMinor : kMajor;
    auto it = table.find(name);
    if (it == table.end()) return std::nullopt;
    return KeySignature{0, it->second, minor};
}

void ScoreReader::Header(std::string_view line, Location at) {
    // Only the first colon separates, so a title may contain others.
    const auto colon = line.find(':');
    if (colon == std::string_view::npos) Fail(at, "expected \"name: value\" or a [section]");
    const std::string name(Trim(line.substr(0, colon)));
    const std::string_view value = Trim(line.substr(colon + 1));
    if (!headers_.insert(name).second) Fail(at, "\"" + name + "\" is given twice");
    if (value.empty()) Fail(at, "\"" + name + "\" has no value");
    // ParseNoteValue knows nothing of the position in the score, so its message is thrown again
    // through Fail to gain one.
    auto noteValue = [&] {
        try {
            return ParseNoteValue(value);
        } catch (const Error& e) {
            Fail(at, e.what());
        }
    };
    if (name == "title") {
        score_.title = value;
    } else if (name == "composer") {
        score_.composer = value;
    } else if (name == "tempo") {
        if (!ParseInt(value, score_.tempo) || score_.tempo < 20 || score_.tempo > 400) {
            Fail(at, "tempo is quarter notes per minute, 20 to 400");
        }
    } else if (name == "time") {
        const NoteValue v = noteValue();
        score_.time = TimeSignature{0, v.numerator, v.denominator};
    } else if (name == "key") {
        score_.key = KeyNamed(value);
        if (!score_.key) Fail(at, "unknown key \"" + std::string(value) + "\" (e.g. D, Bb, F#m)");
    } else if (name == "tile") {
        score_.tile = noteValue();
    } else if (name == "hold") {
        score_.hold = noteValue();
    } else if (name == "doubles") {
        if (value != "on" && value != "off") Fail(at, "doubles is \"on\" or \"off\"");
        score_.doubles = value == "on";
    } else {
        Fail(at, "unknown header \"" + name + "\"");
    }
}

void ScoreReader::SectionStart(std::string_view line, Location at) {
    if (line.back() != ']') Fail(at, "a section line is \"[name]\"");
    // A lone "[" has already failed the test for "]", so there are at least two characters here
    // and the subtraction cannot wrap.
    const std::string name(Trim(line.substr(1, line.size() - 2)));
    if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) {
            return std::islower(static_cast<unsigned char>(c)) ||
                   std::isdigit(static_cast<unsigned char>(c)) || c == '_';
        })) {
        Fail(at, "a section name is lower-case letters, digits and _");
    }
    for (const Section& s : sections_) {
        if (s.name == name) Fail(at, "section [" + name + "] is given twice");
    }
    if (sections_.size() == kMaxSections) Fail(at, "at most 9 sections");
    // Later lines are no longer read as headers, so this is the last moment to notice a missing
    // one. Finish and Expand need tempo and time.
    for (const char* required : {"title", "composer", "tempo", "time"}) {
        if (!headers_.contains(required))
            Fail(at, std::string("the header \"") + required + "\" is missing");
    }
    sections_.push_back(Section{name, at, {}, 0, {}, kWhole / 4});
}

// Converts the part after the colon to ticks. With 1920 to the whole note, "8" is 240, "8." is 240
// + 120 = 360, "8.." is 420 and "4t" is 480 * 2 / 3 = 320.
int ScoreReader::Duration(std::string_view text, Location at) {
    std::size_t digits = 0;
    while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits])))
        ++digits;
    int value = 0;
    // A power of two has a single bit set, so value & (value - 1) is 0 for 8 but 4 for 12.
    if (!ParseInt(text.substr(0, digits), value) || value < 1 || value > 64 ||
        (value & (value - 1)) != 0) {
        Fail(at, "a duration is 1, 2, 4, 8, 16, 32 or 64, then optional dots or t");
    }
    const std::string_view rest = text.substr(digits);
    int ticks = kWhole / value;
    if (rest == "t") {
        if (ticks % 3 != 0) Fail(at, "this triplet is shorter than a tick");
        return ticks * 2 / 3;
    }
    if (rest.find_first_not_of('.') != std::string_view::npos || rest.size() > 2) {
        Fail(at, "after the duration only \".\", \"..\" or \"t\" may follow");
    }
    int add = ticks;
    for (std::size_t dot = 0; dot < rest.size(); ++dot) {
        // Halving must stay exact or bars would no longer add up: "64.." fails, since 30 halves to
        // 15 and 15 does not halve.
        if (add % 2 != 0) Fail(at, "this dotted note is shorter than a tick");
        add /= 2;
        ticks += add;
    }
    return ticks;
}

std::uint8_t ScoreReader::Pitch(std::string_view text, Location at) {
    // Semitones above C, because the octave number changes at C and not at A.
    static constexpr std::array<int, 7> kSteps = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (text.empty() || text[0] < 'A' || text[0] > 'G') {
        Fail(at, "a note starts with A to G (or R for a rest): \"" + std::string(text) + "\"");
    }
    int pitch = kSteps[static_cast<std::size_t>(text[0] - 'A')];
    std::size_t i = 1;
    for (; i < text.size() && (text[i] == '#' || text[i] == 'b'); ++i)
        pitch += text[i] == '#' ? 1 : -1;
    int octave = 0;
    // More than two accidentals put i past 3. They shift the pitch without changing the octave
    // number: "Cb4" is 0 - 1 + 60 = 59, a semitone below C4.
    if (i > 3 || !ParseInt(text.substr(i), octave) || octave < 0 || octave > 9) {
        Fail(at, "a note is a letter, up to two # or b, and an octave 0 to 9 (C4 is middle C): \"" +
                     std::string(text) + "\"");
    }
    pitch += 12 * (octave + 1);
    if (pitch < 0 || pitch > 127)
        Fail(at, "note \"" + std::string(text) + "\" is outside MIDI's range");
    return static_cast<std::uint8_t>(pitch);
}

// Reads "notes:duration~", where the last two parts are optional and notes is R or pitches joined
// by +. The tie sign comes off first so that Duration does not see it.
ScoreEvent ScoreReader::Event(std::string_view token, Location at) {
    Section& section = sections_.back();
    ScoreEvent e;
    e.at = at;
    if (token.back() == '~') {
        e.tie = true;
        token.remove_suffix(1);
    }
    const auto colon = token.find(':');
    // Stored in the section, so later events without a duration reuse it, across bar signs as
    // well. A rest's duration carries on in the same way.
    if (colon != std::string_view::npos) section.duration = Duration(token.substr(colon + 1), at);
    e.duration = section.duration;
    const std::string_view notes = token.substr(0, colon);
    if (notes == "R") {
        if (e.tie) Fail(at, "a rest cannot be tied");
        return e;
    }
    std::size_t from = 0;
    for (;;) {
        const auto plus = notes.find('+', from);
        const std::uint8_t pitch = Pitch(notes.substr(from, plus - from), at);
        // Compares pitch numbers, so "C#4+Db4" counts as a repeat. Expand matches ties by pitch
        // and needs them distinct within a chord.
        if (std::find(e.pitches.begin(), e.pitches.end(), pitch) != e.pitches.end()) {
            Fail(at, "the chord has the same note twice");
        }
        e.pitches.push_back(pitch);
        if (plus == std::string_view::npos) break;
        from = plus + 1;
    }
    return e;
}

void ScoreReader::CloseBar() {
    Section& s = sections_.back();
    // An empty bar is dropped, so a bar sign at the end of one line and another at the start of
    // the next close just one bar.
    if (s.open.events.empty()) return;
    s.open.at = s.open.events.front().at;
    s.bars.push_back(std::move(s.open));
    // Moving leaves the old length behind; without the reset the next bar's offsets would start
    // from it.
    s.open = Bar{};
}

void ScoreReader::Token(std::string_view token, Location at) {
    if (sections_.empty()) Fail(at, "notes before the first [section]");
    Section& s = sections_.back();
    if (token == "|") {
        CloseBar();
    } else if (token == "|:") {
        CloseBar();
        // The bar before the sign is closed by now, so this is the index of the next one.
        s.repeatFrom = static_cast<int>(s.bars.size());
    } else if (token.starts_with(":|")) {
        CloseBar();
        int plays = 2;
        std::string_view rest = token.substr(2);
        if (rest == ":") {
            rest = {};
        } else if (!rest.empty() &&
                   (rest[0] != 'x' || !ParseInt(rest.substr(1), plays) || plays < 2 || plays > 8)) {
            Fail(at, "a closing repeat is \":|\", \":|:\" or \":|xN\" with N from 2 to 8");
        }
        if (s.repeatFrom == static_cast<int>(s.bars.size())) Fail(at, "nothing to repeat");
        // A copy, because inserting a vector's own elements into it is not allowed when it may
        // reallocate. With 4 bars, repeatFrom 2 and ":|x3", the 2 bars are appended twice, giving
        // 8.
        const std::vector<Bar> once(s.bars.begin() + s.repeatFrom, s.bars.end());
        for (int i = 1; i < plays; ++i)
            s.bars.insert(s.bars.end(), once.begin(), once.end());
        // The next passage starts here even without "|:", which is why ":|" and ":|:" need no
        // separate handling. A second ":|" straight after finds nothing to repeat.
        s.repeatFrom = static_cast<int>(s.bars.size());
    } else {
        ScoreEvent e = Event(token, at);
        e.offset = s.open.length;
        s.open.length += e.duration;
        s.open.events.push_back(std::move(e));
    }
}

// Checks bar lengths and joins ties on the bars after repeats. A tie out of a repeated passage
// must therefore be continued by whichever bar follows it on each pass.
MidiTrack ScoreReader::Expand(const Section& section, std::uint8_t channel, std::uint8_t velocity) {
    MidiTrack track;
    track.name = section.name;
    // Ticks in a full bar: 3/4 gives 3 * 1920 / 4 = 1440.
    const int measure = score_.time.numerator * kWhole / score_.time.denominator;
    std::vector<std::size_t> tied;  // indexes into track.notes still sounding through a tie
    int barStart = 0;
    bool pairedWithPrevious = false;
    for (std::size_t b = 0; b < section.bars.size(); ++b) {
        const Bar& bar = section.bars[b];
        // Short bars: a pickup, the last bar, or two in a row that make one (the end of a
        // repeated passage and the pickup it goes back to).
        const bool pairsWithNext =
            b + 1 < section.bars.size() && bar.length + section.bars[b + 1].length == measure;
        // In 3/4, a bar of 960 followed by one of 480 passes: the first pairs with the next, the
        // second through pairedWithPrevious, which still describes the bar before at this point.
        const bool shortAllowed =
            b == 0 || b + 1 == section.bars.size() || pairsWithNext || pairedWithPrevious;
        // A bar that completes a pair cannot open another, so in a run of half bars the third
        // needs a partner of its own.
        pairedWithPrevious = bar.length < measure && pairsWithNext && !pairedWithPrevious;
        if (bar.length > measure || (bar.length < measure && !shortAllowed)) {
            Fail(bar.at, "bar " + std::to_string(b + 1) + " of [" + section.name + "] lasts " +
                             std::to_string(bar.length) + " ticks, the metre wants " +
                             std::to_string(measure));
        }
        for (const ScoreEvent& e : bar.events) {
            const int start = barStart + e.offset;
            std::vector<std::size_t> stillTied;
            for (std::uint8_t pitch : e.pitches) {
                // A pitch held by a tie lengthens the note already in the track instead of
                // striking again: "C4:4~ C4:8" becomes one note of 480 + 240 = 720 ticks.
                auto held = std::find_if(tied.begin(), tied.end(), [&](std::size_t i) {
                    return track.notes[i].pitch == pitch;
                });
                std::size_t index;
                if (held != tied.end()) {
                    index = *held;
                    tied.erase(held);
                    track.notes[index].duration += e.duration;
                } else {
                    index = track.notes.size();
                    track.notes.push_back(MidiNote{start, e.duration, pitch, velocity, channel});
                }
                if (e.tie) stillTied.push_back(index);
            }
            // What is left was tied but not taken up by this event. A rest has no pitches and so
            // fails here too, while a chord may add new pitches to the held ones.
            if (!tied.empty()) Fail(e.at, "a tied note does not continue here");
            tied = std::move(stillTied);
        }
        barStart += bar.length;
    }
    if (!tied.empty()) Fail(section.at, "[" + section.name + "] ends inside a tie");
    std::stable_sort(track.notes.begin(), track.notes.end(),
                     [](const MidiNote& a, const MidiNote& b) { return a.start < b.start; });
    return track;
}

// Checks the sections against each other and fills the MidiFile: a conductor track without notes
// first, then one per section.
void ScoreReader::Finish(Location end) {
    if (sections_.empty()) Fail(end, "the score has no sections");
    if (sections_.front().name != "melody")
        Fail(sections_.front().at, "the first section must be [melody]");
    for (Section& s : sections_) {
        // The last bar of a section needs no closing sign.
        if (!s.open.events.empty()) {
            s.open.at = s.open.events.front().at;
            s.bars.push_back(std::move(s.open));
        }
        if (s.bars.empty()) Fail(s.at, "[" + s.name + "] has no notes");
    }
    MidiFile& midi = score_.midi;
    midi.format = 1;
    midi.ticksPerQuarter = kScoreTicksPerQuarter;
    // Microseconds per quarter note, as MIDI stores tempo: 120 gives 500000.
    midi.tempos = {TempoChange{0, static_cast<std::uint32_t>(60000000 / score_.tempo)}};
    midi.timeSignatures = {score_.time};
    if (score_.key) midi.keySignatures = {*score_.key};
    midi.tracks.push_back(MidiTrack{score_.title, {}});
    for (std::size_t i = 0; i < sections_.size(); ++i) {
        const Section& s = sections_[i];
        const Section& first = sections_.front();
        // Runs to the longer count so that missing or extra bars are noticed, but a differing bar
        // in the common part is reported first, closer to a misplaced bar sign. Equal lengths keep
        // short bars lined up between parts.
        for (std::size_t b = 0; b < std::max(s.bars.size(), first.bars.size()); ++b) {
            if (b >= s.bars.size() || b >= first.bars.size()) {
                Fail(s.at, "[" + s.name + "] has " + std::to_string(s.bars.size()) +
                               " bars (after repeats), [melody] has " +
                               std::to_string(first.bars.size()));
            }
            if (s.bars[b].length != first.bars[b].length) {
                Fail(s.bars[b].at, "bar " + std::to_string(b + 1) + " of [" + s.name +
                                       "] is not as long as that of [melody]");
            }
        }
        midi.tracks.push_back(Expand(s, static_cast<std::uint8_t>(i),
                                     i == 0 ? kMelodyVelocity : kAccompanimentVelocity));
    }
}

// Works once per reader, since sections and headers pile up in the members and the score is moved
// out at the end.
Score ScoreReader::Read(std::string_view text) {
    int lineNumber = 0;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        const std::size_t eol = std::min(text.find('\n', pos), text.size());
        std::string_view line = text.substr(pos, eol - pos);
        ++lineNumber;
        pos = eol + 1;
        // A % starts a comment anywhere, even inside a title. Cutting only the end keeps the
        // columns right.
        line = line.substr(0, line.find('%'));
        const auto first = line.find_first_not_of(" \t\r");
        if (first == std::string_view::npos) continue;
        const Location at{lineNumber, static_cast<int>(first) + 1};
        const std::string_view content = Trim(line);
        if (content.front() == '[') {
            SectionStart(content, at);
        } else if (sections_.empty()) {
            Header(content, at);
        } else {
            // Indexes run over the untrimmed line so that i + 1 is the token's real column. Tokens
            // are split at blanks only, so bar signs need blanks around them.
            std::size_t i = first;
            while (i < line.size()) {
                const std::size_t end = std::min(line.find_first_of(" \t\r", i), line.size());
                Token(line.substr(i, end - i), Location{lineNumber, static_cast<int>(i) + 1});
                i = line.find_first_not_of(" \t\r", end);
                if (i == std::string_view::npos) break;
            }
        }
    }
    Finish(Location{lineNumber, 1});
    // score_ is a member, so without std::move it would be copied.
    return std::move(score_);
}

}  // namespace

Score ParseScore(std::string_view text, std::string_view source) {
    return ScoreReader(source).Read(text);
}

}  // namespace keyrain::chart
