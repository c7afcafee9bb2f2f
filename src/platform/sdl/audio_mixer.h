// The backend the desktop plays through, 48 kHz stereo 16-bit. Mono sounds
// (the note bank, the effects) stay mono in memory and play on our own
// VoiceMixer, added to SDL_mixer's output in its audio callback, so a
// delayed note starts on its sample. Everything else (the menu music) plays
// through SDL2_mixer: long ones (the menu music) streamed from their file,
// the rest decoded into memory when loaded, on a fixed bank of channels.
//
// SDL_mixer is one per process, so at most one MixerBackend is open at a time.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/voice_mixer.h"
#include "platform/core/result.h"

namespace keyrain::platform {

class MixerBackend final : public AudioBackend {
public:
    static constexpr int kFrequency = 48000;
    // Device buffer in sample frames: 256 at 48 kHz is 5.3 ms to wait for the
    // next buffer and 5.3 ms to play it out, half of what 512 costs a tap.
    static constexpr int kBufferFrames = 256;
    // Channels for one-shots and Play voices that do not loop. Piano notes
    // ring for seconds, so fast passages keep dozens sounding; when all are
    // busy the oldest is cut, never the new tap.
    static constexpr int kPoolChannels = 64;
    // Channels kept for looping voices (music), so a burst of taps never steals them.
    static constexpr int kLoopChannels = 4;
    static constexpr int kChannels = kPoolChannels + kLoopChannels;
    // From an event to its PlayAt sound: the least that every event can keep,
    // the buffer being made and the one playing (10.7 ms), and 1.5 ms for the
    // event to reach its frame's step (the loop looks for presses every
    // millisecond of its sleep). An event whose step comes later than that
    // (one that came while a frame was drawn) starts at once, a little late.
    static constexpr double kEventLatency = 2.0 * kBufferFrames / kFrequency + 0.0015;

    // Opens the default audio device (SDL_AUDIODRIVER picks the driver).
    static Result<std::unique_ptr<MixerBackend>> Open();
    ~MixerBackend() override;

    std::string_view name() const override { return "mixer"; }
    // WAV always; OGG when this SDL_mixer build decodes it.
    AudioClipPtr LoadFile(const std::filesystem::path& file, std::string_view name) override;
    // Mono WAVs only (the note bank, the effects): SDL reads and converts them
    // with no shared state; the rest go through SDL_mixer on the main thread.
    std::optional<AudioClipPtr> LoadFileOnAnyThread(const std::filesystem::path& file,
                                                    std::string_view name) override;

    SourceId AddSource(std::string_view name) override;
    void RemoveSource(SourceId source) override;
    void SetSourceGain(SourceId source, SourceGain gain) override;
    VoiceId Play(SourceId source, const AudioClipPtr& clip, float volumeScale, bool loop) override;
    // To the sample for mono sounds; others start at once (they cannot be scheduled).
    VoiceId PlayAfter(SourceId source, const AudioClipPtr& clip, float volumeScale, VoiceId after,
                      double delay) override;
    // Mono sounds at the sample of the event (see AudioBackend::PlayAt), at
    // most StreamClock::kMaxAheadSeconds ahead; others start at once.
    VoiceId PlayAt(SourceId source, const AudioClipPtr& clip, float volumeScale,
                   double eventTime) override;
    double eventLatency() const override { return kEventLatency; }
    void Stop(VoiceId voice) override;
    void StopIfPending(VoiceId voice) override;
    void StopSource(SourceId source) override;
    bool IsPlaying(VoiceId voice) const override;
    void Advance(double time, std::uint64_t frame) override;
    // From the device's callbacks: when the buffer holding the voice's first
    // sample was asked for, plus that sample's place in it and one buffer to
    // play out what the device holds before it.
    double SoundsAt(VoiceId voice) const override;

    // How many channels are sounding now.
    int playingCount() const;

    // Sees every buffer the device is given, on the audio
    // thread, as it is made: interleaved stereo, and the steady-clock time
    // (seconds) at which the device asked for it. For latency measurements;
    // null to stop.
    using OutputObserver = void (*)(void* user, const std::int16_t* stereo, int frames,
                                    double askedAt);
    void SetOutputObserver(OutputObserver observer, void* user);

private:
    // A mono WAV as a clip our own mixer plays; null (logged) when it cannot be read.
    AudioClipPtr LoadMonoClip(const std::filesystem::path& file, std::string_view name);
    MixerBackend();
    static void MixVoices(void* self, std::uint8_t* stream, int len);
    // Our voices' ids carry this bit in their slot, SDL_mixer's channels do not.
    static constexpr std::uint32_t kOwnVoice = 1u << 16;
    // Between the VoiceMixer's ids and ours.
    static VoiceId OwnVoiceId(VoiceId mixer) {
        return mixer ? VoiceId{mixer.slot | kOwnVoice, mixer.serial} : VoiceId{};
    }
    static VoiceId MixerVoice(VoiceId own) { return {own.slot & ~kOwnVoice, own.serial}; }
    // The one streamed voice's slot (the menu music).
    static constexpr std::uint32_t kMusicVoice = 1u << 17;
    // The channel a new voice goes to; stops whatever was on it.
    int TakeChannel(bool loop);
    SourceId SourceOn(int channel) const;
    void ApplyVolume(int channel);

    struct Channel {
        AudioClipPtr clip;  // keeps the samples alive while they sound
        float volumeScale = 1;
        SourceId source = 0;
        std::uint32_t serial = 0;
    };
    struct Source {
        SourceGain gain;
        bool live = false;
    };
    Source* LiveSource(SourceId id);

    std::array<Channel, kChannels> channels_{};  // main thread's view of each channel
    int channelClips_ = 0;                       // channels_ holding a clip
    std::uint32_t channelEndsSeen_ = 0;          // channel ends when last looked at
    std::uint32_t musicEndsSeen_ = 0;            // music ends before music_ started
    Channel music_;                              // the streamed voice, while it plays
    std::vector<Source> sources_;                // SourceId - 1
    std::vector<SourceId> freeSources_;
    std::uint32_t nextSerial_ = 1;
    int bytesPerSecond_ = 0;  // of the opened device format
    // Our voices, mixed in SDL_mixer's audio callback; the main thread's
    // calls into them wait out a buffer being made.
    std::unique_ptr<VoiceMixer> voices_;
    StreamClock clock_;  // set in the audio callback, under the lock too
    mutable std::mutex voicesLock_;
    OutputObserver observer_ = nullptr;
    void* observerUser_ = nullptr;
};

// The backend the app plays through: the mixer when an audio device opens,
// otherwise a recording backend (with a log line saying why).
std::unique_ptr<AudioBackend> OpenAudioBackend();

}  // namespace keyrain::platform
