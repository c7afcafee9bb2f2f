// The browser's sound: the engine's own VoiceMixer fills the buffers a Web Audio processing
// node asks for, on the page's thread, so a delayed note starts on its sample as on the
// desktop. Every clip is mono in memory (web_sound.h), the menu music a looping voice like any
// other. Browsers start audio only from a gesture: the first touch, click or key resumes it,
// and until then nothing is heard (the voices still run on their clock).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/voice_mixer.h"

namespace keyrain::platform {

class WebAudioBackend final : public AudioBackend {
public:
    // Frames per buffer the page's node asks for: the smallest that holds on a phone's busy
    // page thread (256 underruns while a frame is drawn).
    static constexpr int kBufferFrames = 512;
    static constexpr double kEventLatency = 2.0 * kBufferFrames / VoiceMixer::kRate + 0.004;

    // Null when the browser has no Web Audio.
    static std::unique_ptr<WebAudioBackend> Open();
    ~WebAudioBackend() override;

    std::string_view name() const override { return "web audio"; }
    AudioClipPtr LoadFile(const std::filesystem::path& file, std::string_view name) override;
    SourceId AddSource(std::string_view name) override;
    void RemoveSource(SourceId source) override;
    void SetSourceGain(SourceId source, SourceGain gain) override;
    VoiceId Play(SourceId source, const AudioClipPtr& clip, float volumeScale, bool loop) override;
    VoiceId PlayAfter(SourceId source, const AudioClipPtr& clip, float volumeScale, VoiceId after,
                      double delay) override;
    VoiceId PlayAt(SourceId source, const AudioClipPtr& clip, float volumeScale,
                   double eventTime) override;
    double eventLatency() const override { return kEventLatency; }
    double outputLatency() const override;
    void Stop(VoiceId voice) override { voices_->Stop(voice); }
    void StopIfPending(VoiceId voice) override { voices_->StopIfPending(voice); }
    void StopSource(SourceId source) override { voices_->StopSource(source); }
    bool IsPlaying(VoiceId voice) const override { return voices_->IsPlaying(voice); }
    void Advance(double time, std::uint64_t frame) override;
    double SoundsAt(VoiceId voice) const override;

    // The next buffer, interleaved stereo (the page's node copies it out); null when closed.
    const std::int16_t* Mix(int frames);

private:
    WebAudioBackend();
    std::shared_ptr<const PcmClip> Ours(const AudioClipPtr& clip) const;
    bool Live(SourceId source) const;

    std::unique_ptr<VoiceMixer> voices_;
    StreamClock clock_;
    std::vector<std::int16_t> buffer_;  // the last buffer made
    std::vector<SourceGain> gains_;     // by SourceId - 1
    std::vector<bool> live_;
    std::vector<SourceId> free_;
};

}  // namespace keyrain::platform
