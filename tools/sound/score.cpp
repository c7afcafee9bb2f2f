/*
 * Turns the text of a sound score into clips whose notes are timed in seconds. Parser::Run cuts
 * the text into lines and words, and Directive acts on each line using what earlier lines left
 * behind: the open clip, its tempo and the named figures. Beats become seconds, and figures become
 * plain notes, as soon as a line is read, so the order of lines matters. A clip is collected in
 * clip_ and moves to clips_ when the next one starts or the text ends. The first mistake throws
 * with source and line, and no clips are returned.
 */
#include "score.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <stdexcept>

namespace keyrain::sound {

// The latest release, not the release of the last note listed: notes may be written in any order,
// and an early one can be held longest. Without notes it is 0.
double Clip::End() const {
    double end = 0.0;
    for (const Note& note : notes)
        end = std::max(end, note.start + note.length);
    return end;
}

// Reads a plain MIDI number or a letter, an optional accidental and an octave. Bb3 gives 11 - 1 =
// 10 semitones and (3 + 1) * 12 + 10 = 58. A word that does not fit gives nullopt, leaving the
// message to the caller.
std::optional<int> ParsePitch(std::string_view word) {
    auto whole = [](std::string_view digits) -> std::optional<int> {
        int value = 0;
        const char* last = digits.data() + digits.size();
        auto [end, ec] = std::from_chars(digits.data(), last, value);
        // Requires the digits to reach the end of the word, so '60x' is refused and not read as
        // 60.
        if (digits.empty() || ec != std::errc{} || end != last) return std::nullopt;
        return value;
    };
    std::optional<int> pitch;
    if (!word.empty() && word[0] >= '0' && word[0] <= '9') {
        pitch = whole(word);
    } else if (!word.empty()) {
        static constexpr int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
        const char letter = word[0];
        if (letter < 'A' || letter > 'G') return std::nullopt;
        int semitone = kSemitone[letter - 'A'];
        std::size_t at = 1;
        if (at < word.size() && (word[at] == '#' || word[at] == 'b')) {
            // The accidental may cross the octave: Cb4 is 60 - 1 = 59, the same key as B3.
            semitone += word[at] == '#' ? 1 : -1;
            ++at;
        }
        // Octave -1 exists in MIDI (C-1 = 0).
        const bool negative = at < word.size() && word[at] == '-';
        if (auto octave = whole(word.substr(at + (negative ? 1 : 0)))) {
            pitch = ((negative ? -*octave : *octave) + 1) * 12 + semitone;
        }
    }
    // The range is tested on the finished number, since the accidental can decide it: G9 is 127
    // and passes, G#9 is 128 and does not.
    if (!pitch || *pitch < 0 || *pitch > 127) return std::nullopt;
    return pitch;
}

// The name becomes the stem of a WAV file, so dots, slashes and spaces are refused. Letters are
// compared as ASCII ranges, which keeps the result independent of the locale.
bool IsValidClipName(std::string_view name) {
    auto alpha = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    auto word = [&](char c) { return alpha(c) || (c >= '0' && c <= '9') || c == '_'; };
    return !name.empty() && name.size() <= 64 && alpha(name[0]) &&
           std::all_of(name.begin(), name.end(), word);
}

namespace {

// A rhythm laid over a chord: entry k plays the chord's index[k]-th pitch (1 = first written)
// at k * step beats, held length[k] beats, velocity shifted by accent[k].
struct Figure {
    // Steps and lengths stay in beats, so one figure can be played in clips of different tempo.
    // The three vectors have the same size.
    double step = 0.0;
    std::vector<int> index;
    std::vector<double> length;
    std::vector<int> accent;
};

using Words = std::vector<std::string_view>;

// A word of the score as a message may quote it: short, and printable whatever the file held.
std::string Shown(std::string_view word) {
    // A word of 40 characters shows its first 32 and then '...'. Bytes outside printable ASCII
    // turn into '?', one for each byte.
    constexpr std::size_t kLongest = 32;
    std::string shown;
    for (char c : word.substr(0, kLongest))
        shown += c >= ' ' && c <= '~' ? c : '?';
    if (word.size() > kLongest) shown += "...";
    return shown;
}

// The words are views into the line, so they are valid only as long as the score text is. A blank
// or comment line gives no words.
Words SplitWords(std::string_view line) {
    Words words;
    std::size_t at = 0;
    while (at < line.size()) {
        at = line.find_first_not_of(" \t\r", at);
        if (at == std::string_view::npos) break;
        // A '#' opening a word starts a comment; inside a word it is a sharp (F#4).
        if (line[at] == '#') break;
        std::size_t end = line.find_first_of(" \t\r", at);
        if (end == std::string_view::npos) end = line.size();
        words.push_back(line.substr(at, end - at));
        at = end;
    }
    return words;
}

// Reads one score and is then spent: Run moves the clips out, and figures and line count are not
// reset.
class Parser {
public:
    explicit Parser(std::string_view source) : source_(source) {}

    std::vector<Clip> Run(std::string_view text) {
        std::size_t at = 0;
        while (at <= text.size()) {
            std::size_t end = text.find('\n', at);
            if (end == std::string_view::npos) end = text.size();
            ++line_;
            if (const Words words = SplitWords(text.substr(at, end - at)); !words.empty()) {
                Directive(words);
            }
            at = end + 1;
        }
        // No further 'clip' line will close the last clip, so it is closed here.
        FinishClip();
        return std::move(clips_);
    }

private:
    [[noreturn]] void Fail(const std::string& what) const { FailAt(line_, what); }

    // Takes the line as an argument because a clip without notes is noticed only later, yet should
    // be reported where it began.
    [[noreturn]] void FailAt(int line, const std::string& what) const {
        throw std::runtime_error(std::string(source_) + ":" + std::to_string(line) + ": " + what);
    }

    // Accepts the word only if it is a number from start to end and within lo..hi, both included;
    // `what` names the value in the message.
    double Number(std::string_view word, double lo, double hi, const char* what) const {
        double value = 0.0;
        const char* last = word.data() + word.size();
        auto [end, ec] = std::from_chars(word.data(), last, value);
        // from_chars also reads 'inf' and 'nan'. A NaN would slip through the range test below,
        // since both of its comparisons are false.
        if (ec != std::errc{} || end != last || !std::isfinite(value)) {
            Fail(std::string(what) + " must be a number, not '" + Shown(word) + "'");
        }
        if (value < lo || value > hi) {
            Fail(std::string(what) + " " + Shown(word) + " is outside " + Format(lo) + ".." +
                 Format(hi));
        }
        return value;
    }

    int Integer(std::string_view word, int lo, int hi, const char* what) const {
        int value = 0;
        const char* last = word.data() + word.size();
        auto [end, ec] = std::from_chars(word.data(), last, value);
        if (ec != std::errc{} || end != last) {
            Fail(std::string(what) + " must be a whole number, not '" + Shown(word) + "'");
        }
        if (value < lo || value > hi) {
            Fail(std::string(what) + " " + Shown(word) + " is outside " + std::to_string(lo) +
                 ".." + std::to_string(hi));
        }
        return value;
    }

    // to_string writes six decimals; the trailing zeros and then a bare point are cut, so 0.005000
    // becomes 0.005 and 10.000000 becomes 10.
    static std::string Format(double value) {
        std::string text = std::to_string(value);
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') text.pop_back();
        return text;
    }

    // Keeps the written order, on which both the steps of 'arp' and the chord indexes of a figure
    // depend.
    std::vector<int> Pitches(const Words& words, std::size_t from) const {
        std::vector<int> pitches;
        for (std::size_t i = from; i < words.size(); ++i) {
            const auto pitch = ParsePitch(words[i]);
            if (!pitch) Fail("'" + Shown(words[i]) + "' is not a pitch (C4, F#5, Bb3, 60)");
            pitches.push_back(*pitch);
        }
        return pitches;
    }

    // Counts the words after the directive's name. Run passes on no empty lines, so the
    // subtraction cannot wrap. Directives call this before they index into `words`.
    void Arguments(const Words& words, std::size_t least, std::size_t most) const {
        const std::size_t given = words.size() - 1;
        if (given < least || given > most) {
            const std::string wanted = least == most ? std::to_string(least)
                                       : most == kAny
                                           ? "at least " + std::to_string(least)
                                           : std::to_string(least) + " to " + std::to_string(most);
            Fail("'" + Shown(words[0]) + "' takes " + wanted + " arguments, not " +
                 std::to_string(given));
        }
    }

    Clip& Current() {
        if (!clip_) Fail("a clip setting before the first 'clip' line");
        return *clip_;
    }

    // Converts beats to seconds at the current tempo. The limit is converted the other way: at 120
    // a beat lasts 0.5 s, so twice as many beats as seconds are allowed.
    double Beats(std::string_view word, const char* what) const {
        return Number(word, 0.0, kMaxClipSeconds / secondsPerBeat_, what) * secondsPerBeat_;
    }

    void AddNote(int channel, double start, double length, int velocity, int pitch) {
        // Start and length were checked one by one, but their sum, or a late step of an arp or
        // figure, can still pass the limit.
        if (start + length > kMaxClipSeconds) {
            Fail("a note ends past " + Format(kMaxClipSeconds) + " seconds");
        }
        Current().notes.push_back({channel, start, length, velocity, pitch});
    }

    // Carries out one line. 'figure' and 'accent' do not touch the current clip and may stand
    // before the first 'clip'; the other settings and notes need an open one.
    void Directive(const Words& words) {
        const std::string_view name = words[0];
        if (name == "clip") {
            Arguments(words, 1, 1);
            // The previous clip must be in clips_ before the search for duplicates, or two
            // neighbours could share a name. clipLine_ still holds its line at this point, in case
            // it has no notes.
            FinishClip();
            if (!IsValidClipName(words[1])) {
                Fail("clip name '" + Shown(words[1]) +
                     "' must be letters, digits and '_', starting with a letter");
            }
            for (const Clip& clip : clips_) {
                if (clip.name == words[1]) Fail("a second clip named " + clip.name);
            }
            clip_.emplace();
            clip_->name = words[1];
            clipLine_ = line_;
            // The tempo does not carry over from the clip before. Without a 'tempo' line a beat is
            // one second.
            secondsPerBeat_ = 1.0;
        } else if (name == "tempo") {
            Arguments(words, 1, 1);
            // Notes are already stored in seconds, so a later tempo would leave the earlier ones
            // at the old speed.
            if (!Current().notes.empty()) Fail("'tempo' must come before the clip's notes");
            secondsPerBeat_ = 60.0 / Number(words[1], 1.0, 1000.0, "tempo");
        } else if (name == "program") {
            Arguments(words, 2, 3);
            ProgramChoice choice{Integer(words[1], 0, 15, "channel"),
                                 Integer(words[2], 0, 127, "program"),
                                 words.size() > 3 ? Integer(words[3], 0, 16383, "bank") : 0};
            Current().programs.push_back(choice);
        } else if (name == "note" || name == "arp") {
            // The two share their layout except for the step after the start. With a step of 0,
            // 'note' strikes its pitches together, while 'arp' delays pitch i by i steps.
            const bool arp = name == "arp";
            Arguments(words, arp ? 6 : 5, kAny);
            const int channel = Integer(words[1], 0, 15, "channel");
            const double start = Beats(words[2], "start");
            const double step = arp ? Beats(words[3], "step") : 0.0;
            const std::size_t next = arp ? 4 : 3;
            const double length = Beats(words[next], "length");
            if (length <= 0.0) Fail("a note must be held for some time");
            const int velocity = Integer(words[next + 1], 1, 127, "velocity");
            const std::vector<int> pitches = Pitches(words, next + 2);
            for (std::size_t i = 0; i < pitches.size(); ++i) {
                AddNote(channel, start + static_cast<double>(i) * step, length, velocity,
                        pitches[i]);
            }
        } else if (name == "figure") {
            Arguments(words, 4, kAny);
            Figure figure;
            figure.step = Number(words[2], 0.0, 64.0, "step");
            const double held = Number(words[3], 0.0, 64.0, "length");
            for (std::size_t i = 4; i < words.size(); ++i) {
                const std::string_view entry = words[i];
                const std::size_t colon = entry.find(':');
                // Without a colon, substr(0, npos) yields the whole entry. With step 0.5 and
                // length 0.4, the entries '1 3 2:1' give indexes 1, 3, 2 and lengths 0.4, 0.4, 1.
                figure.index.push_back(Integer(entry.substr(0, colon), 1, 16, "chord index"));
                figure.length.push_back(colon == std::string_view::npos
                                            ? held
                                            : Number(entry.substr(colon + 1), 0.0, 64.0, "length"));
                if (figure.length.back() <= 0.0) Fail("a figure note must be held for some time");
            }
            // Zero accents keep this vector as long as the index list, so 'play' works without an
            // 'accent' line.
            figure.accent.assign(figure.index.size(), 0);
            // A name used again replaces the figure and its accents. Earlier 'play' lines are
            // unaffected, as they have already become notes.
            figures_[std::string(words[1])] = std::move(figure);
        } else if (name == "accent") {
            Arguments(words, 2, kAny);
            Figure& figure = Named(words[1]);
            if (words.size() - 2 != figure.index.size()) {
                Fail("'accent' needs one value per note of figure " + Shown(words[1]) + " (" +
                     std::to_string(figure.index.size()) + ")");
            }
            for (std::size_t i = 2; i < words.size(); ++i) {
                figure.accent[i - 2] = Integer(words[i], -126, 126, "accent");
            }
        } else if (name == "play") {
            Arguments(words, 5, kAny);
            const int channel = Integer(words[1], 0, 15, "channel");
            const double start = Beats(words[2], "start");
            const Figure& figure = Named(words[3]);
            const int velocity = Integer(words[4], 1, 127, "velocity");
            const std::vector<int> chord = Pitches(words, 5);
            for (std::size_t k = 0; k < figure.index.size(); ++k) {
                const auto index = static_cast<std::size_t>(figure.index[k]);
                // Checked here because the figure is defined without knowing how many pitches a
                // chord will have.
                if (index > chord.size()) {
                    Fail("figure " + Shown(words[3]) + " plays pitch " + std::to_string(index) +
                         " of a chord of " + std::to_string(chord.size()));
                }
                // At tempo 120, a figure with step 0.5 played from beat 2 puts entry k = 2 at 1.0
                // + 2 * 0.5 * 0.5 = 1.5 s. `start` is in seconds already; step and length are
                // converted here. The clamp keeps an accented velocity from 1 to 127: 120 with
                // accent 20 gives 127.
                AddNote(channel, start + static_cast<double>(k) * figure.step * secondsPerBeat_,
                        figure.length[k] * secondsPerBeat_,
                        std::clamp(velocity + figure.accent[k], 1, 127), chord[index - 1]);
            }
        } else if (name == "level") {
            Arguments(words, 1, 1);
            Current().levelDb = Number(words[1], -40.0, 20.0, "level");
        } else if (name == "length") {
            Arguments(words, 1, 1);
            // In seconds, like 'fade', so the tempo does not affect it.
            Current().maxLength = Number(words[1], 0.005, kMaxClipSeconds, "length");
        } else if (name == "fade") {
            Arguments(words, 1, 1);
            Current().fadeOut = Number(words[1], 0.0, 10.0, "fade");
        } else if (name == "reverb") {
            Arguments(words, 1, 1);
            Current().reverb = Number(words[1], 0.0, 1.0, "reverb");
        } else if (name == "stereo") {
            Arguments(words, 0, 0);
            Current().stereo = true;
        } else if (name == "loop") {
            Arguments(words, 1, 1);
            // Converted at the tempo in force on this line; a 'tempo' line further down does not
            // rescale it.
            Current().loop = Beats(words[1], "loop");
            if (*Current().loop <= 0.0) Fail("a loop must last some time");
        } else {
            Fail("unknown directive '" + Shown(name) + "'");
        }
    }

    // Finds only figures defined on earlier lines. The reference lets 'accent' change the stored
    // figure in place.
    Figure& Named(std::string_view name) {
        const auto found = figures_.find(name);
        if (found == figures_.end()) Fail("no figure named " + Shown(name) + " above");
        return found->second;
    }

    // Does nothing when no clip is open, as at the first 'clip' line or in a score without clips.
    void FinishClip() {
        if (!clip_) return;
        if (clip_->notes.empty()) FailAt(clipLine_, "clip " + clip_->name + " has no notes");
        clips_.push_back(std::move(*clip_));
        clip_.reset();
    }

    // Stands for 'no upper limit' in Arguments, which then words its message as 'at least'.
    static constexpr std::size_t kAny = 1000000;

    std::string_view source_;
    int line_ = 0;
    int clipLine_ = 0;
    double secondsPerBeat_ = 1.0;
    std::optional<Clip> clip_;
    std::vector<Clip> clips_;
    // std::less<> allows a lookup by string_view without building a string. Figures outlive the
    // clip they were written in and serve the later ones too.
    std::map<std::string, Figure, std::less<>> figures_;
};

}  // namespace

std::vector<Clip> ParseScore(std::string_view text, std::string_view source) {
    return Parser(source).Run(text);
}

}  // namespace keyrain::sound
