// Turning a raw render into a finished clip: silence trimmed, edges faded, level set.
#pragma once

#include "audio.h"
#include "score.h"

namespace keyrain::sound {

// Loudness is the RMS of the loudest window of this length (the whole sound if shorter): about
// what the ear integrates of a short sound, and for a piano note its attack.
inline constexpr double kLoudnessWindowSeconds = 0.1;

struct LevelPlan {
    double loudnessDb = -24.0;  // target loudness in dBFS
    double ceilingDb = -3.0;    // the peak never goes above this, whatever the loudness says
};

double ToDb(double amplitude);
double Peak(const Audio& audio);
double LoudnessDb(const Audio& audio);

// The first channel alone: stereo piano samples are two microphones whose sum cancels on
// some keys, while one microphone is always a clean mono signal.
Audio FirstChannel(const Audio& audio);

// Drops frames before the first and after the last one reaching `thresholdDb` below the peak.
void TrimSilence(Audio& audio, double thresholdDb);
void CutTo(Audio& audio, double seconds);
// Raised-cosine ramps, so neither end of a clip clicks.
void FadeIn(Audio& audio, double seconds);
void FadeOut(Audio& audio, double seconds);
// Keeps the first `frames` and mixes everything after them back onto the start, so the sound
// loops as if it had been playing all along: the tail of the last bar rings into the first.
void WrapAround(Audio& audio, std::size_t frames);
// Scales to the plan's loudness, lowered when that would break the ceiling; returns the gain.
double Normalise(Audio& audio, const LevelPlan& plan);

// Everything a clip's settings ask for, from a render of it to the sound that is written.
void Finish(const Clip& clip, const LevelPlan& plan, Audio& audio);

}  // namespace keyrain::sound
