// Sound: clips, the AudioSource component, the backend interface and the
// per-world audio system that owns the backend.
//
// A clip is decoded once and shared read-only. A source plays its clip on its
// own voice (Play) and any number of overlapping one-shots (PlayOneShot); its
// volume and mute reach every voice it has sounding at once. A backend turns
// that into sound (MixerBackend, audio_mixer.h) or into a log that tests and
// headless runs query (RecordingBackend, audio_recording.h).
//
// Main thread only, but for what a backend's LoadFileOnAnyThread does for the
// audio system's loader thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/work_queue.h"
#include "platform/core/world.h"

namespace keyrain::platform {

class AudioBackend;

// A decoded sound. Backends derive from it to keep their own sample data; the
// backend that loaded a clip is the only one that can play it.
class AudioClip {
public:
    AudioClip(std::string name, float length, const AudioBackend* owner)
        : name_(std::move(name)), length_(length), owner_(owner) {}
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;
    virtual ~AudioClip() = default;

    // The resource path it was loaded from (for logs and tests).
    const std::string& name() const { return name_; }
    // Seconds; 0 when the backend does not know (the voice then lasts until stopped).
    float length() const { return length_; }
    const AudioBackend* owner() const { return owner_; }

private:
    std::string name_;
    float length_;
    const AudioBackend* owner_;
};

// Null means "no clip": playing it makes no sound.
using AudioClipPtr = std::shared_ptr<const AudioClip>;

// A source as the backend knows it; 0 is none.
using SourceId = std::uint32_t;

// One playback of a clip. The slot is the backend's own (a channel, a log
// index); the serial tells apart playbacks that reused a slot.
struct VoiceId {
    std::uint32_t slot = 0;
    std::uint32_t serial = 0;  // 0: no voice

    explicit operator bool() const { return serial != 0; }
    bool operator==(const VoiceId&) const = default;
};

// Volume and mute of a source. The level a voice sounds at is the source's
// level times the voice's own scale (the one-shot volumeScale, 1 otherwise).
// `master` is the player's own level for the source, apart from the volume the
// game fades and sets.
struct SourceGain {
    float volume = 1;
    bool muted = false;
    float master = 1;

    float level() const { return muted ? 0.0f : volume * master; }
};

class AudioBackend {
public:
    AudioBackend() = default;
    AudioBackend(const AudioBackend&) = delete;
    AudioBackend& operator=(const AudioBackend&) = delete;
    virtual ~AudioBackend() = default;

    virtual std::string_view name() const = 0;

    // Decodes a whole sound file into memory. Null, with a log line naming
    // `name` and the reason, when it cannot be read.
    virtual AudioClipPtr LoadFile(const std::filesystem::path& file, std::string_view name) = 0;
    // LoadFile for a loader thread, safe beside anything the main thread does
    // with this backend; nullopt when this file can only load on the main
    // thread (the default: every file).
    virtual std::optional<AudioClipPtr> LoadFileOnAnyThread(const std::filesystem::path& /*file*/,
                                                            std::string_view /*name*/) {
        return std::nullopt;
    }

    virtual SourceId AddSource(std::string_view name) = 0;
    // Stops the source's voices and forgets it.
    virtual void RemoveSource(SourceId source) = 0;
    // Takes effect at once on every voice the source has sounding, and on later ones.
    virtual void SetSourceGain(SourceId source, SourceGain gain) = 0;

    // Starts a playback; never cuts off anything the source is already playing.
    // An empty clip, or one another backend loaded, starts nothing ({}).
    virtual VoiceId Play(SourceId source, const AudioClipPtr& clip, float volumeScale,
                         bool loop) = 0;
    // A one-shot that starts `delay` seconds after voice `after` of this
    // backend starts: to the sample on a device that schedules voices, else
    // as near as it can. When `after` is no voice it knows, `delay` from now.
    virtual VoiceId PlayAfter(SourceId source, const AudioClipPtr& clip, float volumeScale,
                              VoiceId after, double delay) = 0;
    // A one-shot for an event at `eventTime` (SteadySeconds, e.g. a press's
    // Input time): it starts at the stream sample heard eventLatency() after
    // it, so the sounds of events keep their events' spacing to the sample,
    // wherever the events fell between the device's buffers. At once when
    // that sample has already been mixed, when `eventTime` is 0 (not known),
    // and on backends that cannot schedule (this default). To have a sound
    // heard at time T, pass T - eventLatency() (as far as the device's own
    // buffer times tell; the hardware's output delay beyond them is not known).
    virtual VoiceId PlayAt(SourceId source, const AudioClipPtr& clip, float volumeScale,
                           double eventTime) {
        (void)eventTime;
        return Play(source, clip, volumeScale, false);
    }
    // Seconds from an event to its PlayAt sound's first sample heard: the same
    // for every event; 0 where PlayAt starts at once.
    virtual double eventLatency() const { return 0; }
    // Seconds the device says its output takes beyond the buffers eventLatency counts (a
    // browser tells its own); 0 where the device does not say.
    virtual double outputLatency() const { return 0; }
    virtual void Stop(VoiceId voice) = 0;
    // Stops the voice only if it has not begun to sound (a delayed note let go early).
    virtual void StopIfPending(VoiceId voice) = 0;
    virtual void StopSource(SourceId source) = 0;
    // Still running, muted or not.
    virtual bool IsPlaying(VoiceId voice) const = 0;

    // Called once a frame with the world's clock.
    virtual void Advance(double /*time*/, std::uint64_t /*frame*/) {}

    // The clock voices are placed on, in seconds: on a device the steady
    // clock (SteadySeconds, as input events are stamped), in a backend with
    // no device the world's clock it is given.
    virtual double clockNow() const;
    // When the voice's first sample is heard, on clockNow's clock (a voice
    // scheduled ahead has its time already); -1 for a voice it does not know.
    virtual double SoundsAt(VoiceId /*voice*/) const { return -1; }
};

// A sound emitter on an object.
class AudioSource final : public Component {
public:
    const AudioClipPtr& clip() const { return clip_; }
    // Takes effect at the next Play; what is sounding goes on.
    void SetClip(AudioClipPtr clip) { clip_ = std::move(clip); }
    bool loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }

    float volume() const { return gain_.volume; }
    // Clamped to 0..1. Reaches every voice of this source at once.
    void SetVolume(float volume);
    // The player's level for this source (a settings slider), multiplying volume(); clamped
    // to 0..1. Fades of volume() leave it be.
    float masterVolume() const { return gain_.master; }
    void SetMasterVolume(float level);
    bool mute() const { return gain_.muted; }
    // A muted source keeps playing silently and is heard again when unmuted.
    void SetMute(bool mute);

    // Plays the clip from the start on this source's own voice, replacing what
    // that voice was playing; one-shots go on.
    void Play();
    // Stops every voice of this source, one-shots included.
    void Stop();
    // Whether the Play voice is running (one-shots do not count).
    bool isPlaying() const;

    // A new overlapping playback at volume() * volumeScale (volumeScale clamped
    // to 0..1); it follows later volume and mute changes of this source.
    VoiceId PlayOneShot(const AudioClipPtr& clip, float volumeScale = 1);
    // The same, starting `delay` seconds after the voice `after` starts (see
    // AudioBackend::PlayAfter).
    VoiceId PlayOneShotAfter(const AudioClipPtr& clip, VoiceId after, float delay,
                             float volumeScale = 1);
    // A one-shot for an event at `eventTime` (see AudioBackend::PlayAt).
    VoiceId PlayOneShotAt(const AudioClipPtr& clip, double eventTime, float volumeScale = 1);
    // Stops a one-shot of this source that has not begun to sound.
    void StopIfPending(VoiceId voice);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    AudioBackend* backend_ = nullptr;
    SourceId id_ = 0;
    VoiceId voice_;
    AudioClipPtr clip_;
    SourceGain gain_;
    bool loop_ = false;
};

// The world's audio: which backend sources play through, the clock it gets
// and the clips loaded for this world.
//
// The backend is world.services().audio, set up by the app (or a test) before
// the scene is built and kept alive until the world is gone. Without one the
// world gets a RecordingBackend of its own, so tests and headless runs never
// open a device. Sources keep the backend they were made with.
class AudioSystem final : public WorldSystem {
public:
    explicit AudioSystem(World& world);
    ~AudioSystem() override;

    FrameStage stage() const override { return FrameStage::Audio; }
    void OnFrame(World& world, float dt) override;

    AudioBackend& backend();

    // Loader threads a window's game uses at most for LoadInBackground.
    static constexpr unsigned kLoadThreads = 2;
    // Up to `threads` loader threads (fewer on a machine with fewer cores) for LoadInBackground;
    // 0 (the default: tests and headless runs stay in step with their fixed clock) loads there
    // and then.
    void SetLoadThreads(unsigned threads);

    // The clip at a resource path ("SoundNotes/60"), found through
    // world.services().resources, loaded on first use and shared after. Null
    // when it is absent or unreadable; that is logged once.
    AudioClipPtr Load(std::string_view resourcePath);
    // Forgets the clip at a resource path: its samples are freed once nothing
    // plays or holds it, and the next Load reads it again.
    void Release(std::string_view resourcePath);
    // Starts loading these clips on the loader threads (those the backend can
    // load there; the rest load at their Load). A Load of one still on its way
    // waits for it. Without loader threads they load now.
    void LoadInBackground(std::span<const std::string> resourcePaths);
    // Whether a clip of LoadInBackground is still on its way.
    bool loading();

private:
    // A clip on its way from the loader thread: the clip (null: failed, logged),
    // or nullopt when it is to load on the main thread.
    struct InFlight {
        std::string path;
        std::filesystem::path file;
        std::shared_ptr<Pending<std::optional<AudioClipPtr>>> clip;
    };
    // The backend's clips, dropped when the backend changed.
    void UseBackend(const AudioBackend& from);
    // Takes in the clips that came (all of them, waiting, with `wait`).
    void Collect(bool wait);
    AudioClipPtr Take(InFlight& load);

    struct StringHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };

    World* world_;
    std::unique_ptr<AudioBackend> fallback_;
    // Failed loads are kept too (as null), so a missing file is looked for once.
    std::unordered_map<std::string, AudioClipPtr, StringHash, std::equal_to<>> clips_;
    const AudioBackend* clipsFrom_ = nullptr;  // the backend the cached clips belong to
    std::vector<InFlight> inFlight_;
    // Declared last: its thread is joined before the rest goes.
    std::unique_ptr<WorkQueue> loader_;
    unsigned loadThreads_ = 0;
};

}  // namespace keyrain::platform
