/*
 * Turns a raw render into a levelled clip by editing one Audio buffer in place. Finish drives the
 * other steps: it drops to one channel unless stereo is wanted, then either wraps a loop's tail or
 * trims, cuts and fades. The gain comes last, because the earlier steps change both peak and
 * loudness. Samples are interleaved, so lengths are worked out in frames and multiplied by the
 * channel count before they index the buffer.
 */
#include "shaping.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace keyrain::sound {

namespace {

// What lies this far below a clip's peak is inaudible next to it and is trimmed away.
constexpr double kSilenceDb = -60.0;

double FromDb(double db) {
    return std::pow(10.0, db / 20.0);
}

// Raised cosine from 0 (i = 0) to 1 (i = n).
float Ramp(std::size_t i, std::size_t n) {
    // n must not be 0. The fades call this with i < n, so the ramp stops just short of 1: for n =
    // 4 the gains are 0, 0.146, 0.5 and 0.854.
    const double phase = std::numbers::pi * static_cast<double>(i) / static_cast<double>(n);
    return static_cast<float>(0.5 - 0.5 * std::cos(phase));
}

}  // namespace

double ToDb(double amplitude) {
    // The floor keeps log10 away from zero, so digital silence gives -200 dB and not minus
    // infinity.
    return 20.0 * std::log10(std::max(amplitude, 1e-10));
}

double Peak(const Audio& audio) {
    float peak = 0.0f;
    for (float s : audio.samples)
        peak = std::max(peak, std::fabs(s));
    return peak;
}

double LoudnessDb(const Audio& audio) {
    const std::size_t frames = audio.Frames();
    if (frames == 0) return ToDb(0.0);
    const auto channels = static_cast<std::size_t>(audio.channels);
    const std::size_t window = std::min(frames, FramesOf(kLoudnessWindowSeconds));
    auto energy = [&](std::size_t frame) {
        double sum = 0.0;
        for (std::size_t c = 0; c < channels; ++c) {
            const double s = audio.samples[frame * channels + c];
            sum += s * s;
        }
        return sum / static_cast<double>(channels);
    };
    // A running sum slides over the sound: each step adds the frame that enters the window and
    // subtracts the one that leaves, so the cost does not grow with the window length.
    double sum = 0.0;
    for (std::size_t i = 0; i < window; ++i)
        sum += energy(i);
    double loudest = sum;
    for (std::size_t i = window; i < frames; ++i) {
        sum += energy(i) - energy(i - window);
        loudest = std::max(loudest, sum);
    }
    return ToDb(std::sqrt(std::max(loudest, 0.0) / static_cast<double>(window)));
}

Audio FirstChannel(const Audio& audio) {
    Audio mono{1, {}};
    mono.samples.reserve(audio.Frames());
    for (std::size_t i = 0; i < audio.samples.size();
         i += static_cast<std::size_t>(audio.channels)) {
        mono.samples.push_back(audio.samples[i]);
    }
    return mono;
}

void TrimSilence(Audio& audio, double thresholdDb) {
    const auto threshold = static_cast<float>(Peak(audio) * FromDb(thresholdDb));
    const auto channels = static_cast<std::size_t>(audio.channels);
    auto loud = [&](float s) { return std::fabs(s) >= threshold; };
    const auto first = std::find_if(audio.samples.begin(), audio.samples.end(), loud);
    const auto last = std::find_if(audio.samples.rbegin(), audio.samples.rend(), loud);
    // In a silent buffer the threshold is 0 and zeros pass `loud`, so it is the second test that
    // empties it.
    if (first == audio.samples.end() || threshold <= 0.0f) {
        audio.samples.clear();
        return;
    }
    // Rounding to whole frames keeps the channels aligned. In stereo, a first loud sample at index
    // 5 and a last at 11 give begin 2 and end 6, which keeps frames 2 to 5.
    const auto begin = static_cast<std::size_t>(first - audio.samples.begin()) / channels;
    const auto end = static_cast<std::size_t>(audio.samples.rend() - last - 1) / channels + 1;
    // The tail goes first; erasing the head first would shift the samples that `end` counts.
    audio.samples.erase(audio.samples.begin() + static_cast<std::ptrdiff_t>(end * channels),
                        audio.samples.end());
    audio.samples.erase(audio.samples.begin(),
                        audio.samples.begin() + static_cast<std::ptrdiff_t>(begin * channels));
}

void CutTo(Audio& audio, double seconds) {
    const std::size_t frames = std::min(audio.Frames(), FramesOf(seconds));
    audio.samples.resize(frames * static_cast<std::size_t>(audio.channels));
}

void FadeIn(Audio& audio, double seconds) {
    const auto channels = static_cast<std::size_t>(audio.channels);
    const std::size_t n = std::min(audio.Frames(), FramesOf(seconds));
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t c = 0; c < channels; ++c)
            audio.samples[i * channels + c] *= Ramp(i, n);
    }
}

void FadeOut(Audio& audio, double seconds) {
    const auto channels = static_cast<std::size_t>(audio.channels);
    const std::size_t frames = audio.Frames();
    const std::size_t n = std::min(frames, FramesOf(seconds));
    // The last frame lands exactly on zero.
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t frame = frames - 1 - i;
        for (std::size_t c = 0; c < channels; ++c) {
            audio.samples[frame * channels + c] *= Ramp(i, n);
        }
    }
}

void WrapAround(Audio& audio, std::size_t frames) {
    const std::size_t length = frames * static_cast<std::size_t>(audio.channels);
    if (length == 0) {
        audio.samples.clear();
        return;
    }
    audio.samples.resize(std::max(audio.samples.size(), length), 0.0f);
    for (std::size_t i = length; i < audio.samples.size(); ++i) {
        // `length` is a multiple of the channel count, so the remainder stays on the same channel:
        // with 3 stereo frames, sample 13 lands on 1, both right. A tail longer than the loop
        // wraps several times.
        audio.samples[i % length] += audio.samples[i];
    }
    audio.samples.resize(length);
}

double Normalise(Audio& audio, const LevelPlan& plan) {
    // The smaller gain wins. With targets of -24 and -3 dB, a sound at loudness -30 and peak -6
    // could take +6 for loudness but only +3 for the ceiling, so it gets +3 and ends at -27.
    const double gainDb =
        std::min(plan.loudnessDb - LoudnessDb(audio), plan.ceilingDb - ToDb(Peak(audio)));
    const auto gain = static_cast<float>(FromDb(gainDb));
    for (float& s : audio.samples)
        s *= gain;
    return gainDb;
}

void Finish(const Clip& clip, const LevelPlan& plan, Audio& audio) {
    if (!clip.stereo) audio = FirstChannel(audio);
    if (clip.loop) {
        WrapAround(audio, FramesOf(*clip.loop));
    } else {
        // Trimming first makes maxLength count from the first audible frame, and cutting before
        // FadeOut puts the ramp on the cut edge. Loops skip the fades, which would leave a dip at
        // the seam.
        TrimSilence(audio, kSilenceDb);
        if (clip.maxLength) CutTo(audio, *clip.maxLength);
        FadeIn(audio, clip.fadeIn);
        FadeOut(audio, clip.fadeOut);
    }
    // Must come before Normalise, which would compute a huge gain from the -200 dB floor.
    if (Peak(audio) <= 0.0) {
        throw std::runtime_error("clip " + clip.name +
                                 " renders as silence: check its programs and pitches");
    }
    Normalise(audio, plan);
}

}  // namespace keyrain::sound
