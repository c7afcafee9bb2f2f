// The piano notes every tap sounds: one clip per key from A0 (21) to B7 (107).
#pragma once

#include "score.h"
#include "shaping.h"

namespace keyrain::sound {

inline constexpr int kLowestNote = 21;
inline constexpr int kHighestNote = 107;

// 2.5 s at the bottom of the keyboard down to 1.5 s at the top: about how long a struck key
// sings before the damper, and it keeps the whole bank near 33 MB in the mixer.
double NoteSeconds(int pitch);

// Acoustic grand, struck once, released early enough for the damper to end it naturally.
Clip NoteClip(int pitch);

// A note's attack reaches about -12 dBFS: four notes struck together, peak on peak (which
// seldom happens), stay near full scale, and the ceiling keeps the sharpest attack below
// -10 dBFS.
inline constexpr LevelPlan kNoteLevel{-24.0, -10.0};

}  // namespace keyrain::sound
