// A backend with no device: it keeps a log of every playback, stop and gain
// change, stamped with the world's clock, and answers what a listener would
// hear. Tests and headless runs play through it.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/audio/audio.h"

namespace keyrain::platform {

// The history limit of a backend whose log nothing reads (a run without an audio device).
inline constexpr std::size_t kPlayOnlyHistory = 4096;

class RecordingBackend final : public AudioBackend {
public:
    struct Playback {
        VoiceId voice;
        SourceId source = 0;
        AudioClipPtr clip;
        float volumeScale = 1;
        float startLevel = 0;  // what it started at: source level times volumeScale
        bool loop = false;
        double startTime = 0;
        std::uint64_t startFrame = 0;
        // When it stopped or will end by itself; infinity while it has no end.
        double endTime = std::numeric_limits<double>::infinity();
        bool stopped = false;  // ended by Stop/StopSource/RemoveSource, not by itself
        // False for a note scheduled ahead and stopped before its start: it never sounded.
        bool started() const { return !(stopped && endTime <= startTime); }
    };
    struct GainChange {
        SourceId source = 0;
        SourceGain gain;
        double time = 0;
        std::uint64_t frame = 0;
    };

    // `historyLimit` 0 keeps every record (tests ask what was heard). Otherwise, once that many
    // are kept, the slots of playbacks that have ended are reused and the gain log starts
    // again: a run that only plays (a headless run) stays the same size however many taps it
    // makes. playbacks() is then no longer in start order.
    explicit RecordingBackend(std::size_t historyLimit = 0);

    std::string_view name() const override { return "recording"; }
    // WAV files are read in full (a broken one fails like on the mixer) to
    // learn their length; other files only have to be readable.
    AudioClipPtr LoadFile(const std::filesystem::path& file, std::string_view name) override;
    // Reading a file and making its clip touch nothing else.
    std::optional<AudioClipPtr> LoadFileOnAnyThread(const std::filesystem::path& file,
                                                    std::string_view name) override {
        return LoadFile(file, name);
    }
    // A clip with no file behind it, for tests.
    AudioClipPtr MakeClip(std::string name, float length);

    SourceId AddSource(std::string_view name) override;
    void RemoveSource(SourceId source) override;
    void SetSourceGain(SourceId source, SourceGain gain) override;
    VoiceId Play(SourceId source, const AudioClipPtr& clip, float volumeScale, bool loop) override;
    // Logged at once with its start time to come (startTime after now()).
    VoiceId PlayAfter(SourceId source, const AudioClipPtr& clip, float volumeScale, VoiceId after,
                      double delay) override;
    void Stop(VoiceId voice) override;
    void StopIfPending(VoiceId voice) override;
    void StopSource(SourceId source) override;
    bool IsPlaying(VoiceId voice) const override;
    void Advance(double time, std::uint64_t frame) override;
    // The world's clock at the last Advance; a voice sounds at its start time.
    double clockNow() const override { return now_; }
    double SoundsAt(VoiceId voice) const override;

    // --- Queries -------------------------------------------------------------
    double now() const { return now_; }
    // Every playback ever started, in start order.
    const std::vector<Playback>& playbacks() const { return playbacks_; }
    const std::vector<GainChange>& gainChanges() const { return gainChanges_; }
    // Playbacks that started in [t0, t1]; one stopped before it sounded never started.
    std::vector<const Playback*> PlayedBetween(double t0, double t1) const;
    // The record of a voice; null for a voice this backend never started.
    const Playback* Find(VoiceId voice) const;
    // The level the voice sounds at now: 0 once it has ended or while its source is muted.
    float LevelOf(VoiceId voice) const;
    bool IsAudible(VoiceId voice) const { return LevelOf(voice) > 0; }
    // How many voices are running now, muted ones included.
    int playingCount() const;
    // The name the source was added with; empty for an unknown source.
    std::string_view SourceName(SourceId source) const;

private:
    struct Source {
        std::string name;
        SourceGain gain;
        bool live = false;
    };
    Source* FindSource(SourceId id);
    const Source* FindSource(SourceId id) const;
    void End(Playback& p);
    Playback* Log(SourceId source, const AudioClipPtr& clip, float volumeScale, bool loop,
                  double start);

    std::vector<Source> sources_;  // SourceId - 1; never reused, so logs stay unambiguous
    std::vector<Playback> playbacks_;
    std::vector<std::uint32_t> running_;  // playbacks that had not ended at the last look
    std::vector<GainChange> gainChanges_;
    std::size_t historyLimit_ = 0;
    std::vector<std::uint32_t> ended_;  // slots free for reuse, with a history limit
    std::uint32_t serial_ = 0;
    double now_ = 0;
    std::uint64_t frame_ = 0;
};

}  // namespace keyrain::platform
