// Our own mixer for one-shot sounds kept mono (the note bank, the effects):
// a fixed set of voices, each starting at a sample of the output stream, so a
// delayed note starts exactly its delay after its tap note, to the sample.
// The voices are added to a stereo stream (silence, or another mixer's output)
// and the sum goes through a limiter.
//
// Not thread-safe by itself: the backend runs Mix on the audio thread and
// every other call on the main thread, all under the device's lock. Nothing
// allocates after construction.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/audio.h"

namespace keyrain::platform {

// A decoded mono sound at the mixer's rate, 16-bit.
class PcmClip final : public AudioClip {
public:
    PcmClip(std::string name, std::vector<std::int16_t> samples, const AudioBackend* owner);
    const std::vector<std::int16_t>& samples() const { return samples_; }

private:
    std::vector<std::int16_t> samples_;
};

// Maps the steady clock to the output stream's samples, from the times the
// device asked for its buffers. A buffer asked for at time t is heard from
// t + its own length (the device plays out the one before it first), so the
// stream sample heard at time T follows from the last few buffers: the
// earliest-asked of them stands for the device's pace, a late callback
// (the audio thread woken late) does not move the clock.
class StreamClock {
public:
    static constexpr int kKept = 4;
    // A sound is scheduled no further ahead of the stream than this.
    static constexpr double kMaxAheadSeconds = 1.0;

    // The device asked at `time` (seconds) for `frames` frames from stream sample `first`.
    void Handed(std::int64_t first, int frames, double time);
    // The stream sample heard at `time`; -1 before the first buffer.
    std::int64_t SampleHeardAt(double time) const;
    // When stream sample `sample` is heard (seconds); -1 before the first buffer.
    double HeardAt(std::int64_t sample) const;
    // Where a sound to be heard at `time` starts, when `next` is the first
    // sample not mixed yet: never before it (at once, when that moment's
    // sample is mixed already or no buffer was asked for yet), at most
    // kMaxAheadSeconds after it.
    std::int64_t StartFor(double time, std::int64_t next) const;

private:
    // When sample 0 was heard: the earliest of the buffers kept (a late callback
    // only makes its own estimate later). Needs a buffer kept.
    double ZeroAt() const;
    // Per buffer: when sample 0 would have been heard at the pace of that buffer.
    std::array<double, kKept> zeroAt_{};
    int kept_ = 0, next_ = 0;
};

class VoiceMixer {
public:
    static constexpr int kRate = 48000;
    // Piano notes ring for seconds, so fast passages keep dozens sounding;
    // when all are busy the voice that started first is cut, never the new one.
    static constexpr int kVoices = 64;
    static constexpr int kMaxSources = 256;
    static constexpr int kMaxFrames = 4096;  // of one Mix call
    // The limiter holds the sum's peaks at this level (about -1 dBFS).
    static constexpr float kCeiling = 0.89f;

    VoiceMixer();

    // The first sample of the next buffer Mix will make: where a voice
    // started now begins.
    std::int64_t nextSample() const { return position_; }

    // Starts `clip` at stream sample `at` (at once when that has passed), at
    // `scale` of its source's level. Steals the voice that started first
    // when every voice is busy. {} for an empty clip or a bad source.
    VoiceId Start(SourceId source, std::shared_ptr<const PcmClip> clip, float scale, bool loop,
                  std::int64_t at);
    // The sample a voice starts (or started) at; -1 for a voice no longer known.
    std::int64_t StartOf(VoiceId voice) const;
    void Stop(VoiceId voice);
    // Stops the voice only if its first sample has not been played yet.
    void StopIfPending(VoiceId voice);
    void StopSource(SourceId source);
    // Reaches every voice of the source at the next buffer.
    void SetSourceLevel(SourceId source, float level);
    // Waiting to start or sounding.
    bool IsPlaying(VoiceId voice) const;
    int playingCount() const;
    // Lets go of the clips of voices that have ended (call on the main thread).
    void ReleaseEnded();
    // Whether ReleaseEnded has anything to do: safe to ask without the lock.
    bool anyEnded() const { return ended_.load(std::memory_order_relaxed); }

    // Adds the next `frames` frames (at most kMaxFrames) of the voices to
    // what `stereo` holds (another mixer's output, or silence) and limits the sum.
    void Mix(std::int16_t* stereo, int frames);

private:
    struct Voice {
        std::shared_ptr<const PcmClip> clip;  // released on the main thread only
        const std::int16_t* data = nullptr;
        std::int64_t length = 0;
        std::int64_t start = 0;  // stream sample of its first sample
        std::int64_t played = 0;
        float scale = 1;
        SourceId source = 0;
        std::uint32_t serial = 0;
        bool loop = false;
        bool active = false;
    };
    void End(Voice& v) {
        v.active = false;
        ended_.store(true, std::memory_order_relaxed);
    }
    Voice* Find(VoiceId voice);
    const Voice* Find(VoiceId voice) const;
    float Limit(float peak);

    std::array<Voice, kVoices> voices_{};
    std::array<float, kMaxSources + 1> levels_{};  // by SourceId; 0 is none
    std::array<float, kMaxFrames> sum_{}, left_{}, right_{};
    std::int64_t position_ = 0;
    std::uint32_t nextSerial_ = 1;
    float gain_ = 1;  // the limiter's
    // A voice ended since ReleaseEnded last ran; read without the lock, so a
    // frame with nothing to release takes no lock.
    std::atomic<bool> ended_{false};
};

}  // namespace keyrain::platform
