#include "note_bank.h"

#include <string>

namespace keyrain::sound {

namespace {

constexpr double kLowSeconds = 2.5;
constexpr double kHighSeconds = 1.5;
// The key goes up this long before the end; the damper takes the sound down by about 30 dB
// in that time and the fade takes the rest.
constexpr double kDamperSeconds = 0.35;
constexpr double kFadeSeconds = 0.12;
constexpr int kVelocity = 100;

}  // namespace

double NoteSeconds(int pitch) {
    const double position =
        static_cast<double>(pitch - kLowestNote) / static_cast<double>(kHighestNote - kLowestNote);
    return kLowSeconds + (kHighSeconds - kLowSeconds) * position;
}

Clip NoteClip(int pitch) {
    Clip clip;
    clip.name = std::to_string(pitch);
    clip.programs.push_back({0, 0, 0});
    const double seconds = NoteSeconds(pitch);
    clip.notes.push_back({0, 0.0, seconds - kDamperSeconds, kVelocity, pitch});
    clip.maxLength = seconds;
    clip.fadeOut = kFadeSeconds;
    return clip;
}

}  // namespace keyrain::sound
