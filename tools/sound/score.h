// A clip is a short piece of General MIDI music plus how to shape the rendered sound.
// Scores are written as text (see content/sound/effects.txt for the format); times here are
// already converted from beats to seconds.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace keyrain::sound {

inline constexpr int kDrumChannel = 9;
// Upper bound on anything a score asks for, so a typo cannot make the tool render for hours.
inline constexpr double kMaxClipSeconds = 300.0;

struct ProgramChoice {
    int channel = 0;
    int program = 0;  // 0-based General MIDI program; on the drum channel the kit
    int bank = 0;
    friend bool operator==(const ProgramChoice&, const ProgramChoice&) = default;
};

struct Note {
    int channel = 0;
    double start = 0.0;   // seconds
    double length = 0.0;  // seconds the key is held
    int velocity = 100;
    int pitch = 60;
    friend bool operator==(const Note&, const Note&) = default;
};

struct Clip {
    std::string name;
    std::vector<ProgramChoice> programs;
    std::vector<Note> notes;  // in the order written
    double levelDb = 0.0;     // loudness relative to the house level
    double fadeIn = 0.001;    // seconds; enough to take the edge off a cut attack
    double fadeOut = 0.03;
    double reverb = 0.0;                // send 0..1 on every channel
    std::optional<double> maxLength;    // seconds; the sound is cut there and faded
    std::optional<double> exactLength;  // seconds; the sound is exactly this long
    std::optional<double> loop;         // seconds; a loop of this length, tail wrapped around
    bool stereo = false;
    bool trim = true;  // drop leading and trailing silence

    // Seconds from 0 to the release of the last key.
    double End() const;
};

// Parses every clip of a score file. `source` names the file in messages. Throws
// std::runtime_error "source:line: what is wrong" for anything malformed or out of range.
std::vector<Clip> ParseScore(std::string_view text, std::string_view source);

// "C4" -> 60, "F#5" -> 78, "Bb3" -> 58, "64" -> 64; nullopt for anything else or outside 0..127.
std::optional<int> ParsePitch(std::string_view word);

// Letters, digits and '_', starting with a letter: safe as a file name on every system.
bool IsValidClipName(std::string_view name);

}  // namespace keyrain::sound
