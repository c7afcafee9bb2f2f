#include "platform/sdl/audio_mixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/audio_detail.h"
#include "platform/audio/audio_recording.h"
#include "platform/audio/wav_info.h"
#include "platform/device/log.h"

namespace keyrain::platform {

namespace {

constexpr int kChannels = MixerBackend::kChannels;

// Which voice each channel is sounding: source << 32 | serial, 0 when idle.
// The main thread sets an entry just before starting a voice on that channel;
// SDL_mixer's finished callback clears it, and nothing else does. So an entry
// of 0 means the previous voice's callback has run and cannot clear a new
// entry later: that is what marks a channel free, not Mix_Playing, which turns
// false on the audio thread a moment before the callback runs.
// The callback runs on the audio thread (or inside Mix_HaltChannel) and only
// does a lock-free store. It gets no user pointer, hence one table for the
// process (SDL_mixer is one per process too).
std::array<std::atomic<std::uint64_t>, kChannels> gVoiceOn{};
static_assert(std::atomic<std::uint64_t>::is_always_lock_free);

std::atomic<bool> gMixerOpen{false};

// How many channel voices and music streams have ended: a frame in which
// neither moved has nothing to let go of, and asks SDL_mixer nothing (its
// playing checks take the audio lock, which the mixing callback holds).
std::atomic<std::uint32_t> gChannelEnds{0};
std::atomic<std::uint32_t> gMusicEnds{0};

void SDLCALL OnChannelFinished(int channel) {
    if (channel >= 0 && channel < kChannels) gVoiceOn[channel].store(0, std::memory_order_release);
    gChannelEnds.fetch_add(1, std::memory_order_release);
}

void SDLCALL OnMusicFinished() {
    gMusicEnds.fetch_add(1, std::memory_order_release);
}

std::uint64_t Pack(SourceId source, std::uint32_t serial) {
    return static_cast<std::uint64_t>(source) << 32 | serial;
}

std::uint64_t VoiceOn(int channel) {
    return gVoiceOn[channel].load(std::memory_order_acquire);
}

// Serials wrap after four billion plays; compare them as a sequence.
bool StartedBefore(std::uint32_t a, std::uint32_t b) {
    return static_cast<std::int32_t>(a - b) < 0;
}

int ToMixVolume(float level) {
    return static_cast<int>(std::lround(audio_detail::UnitVolume(level) * MIX_MAX_VOLUME));
}

class MixerClip final : public AudioClip {
public:
    MixerClip(std::string name, float length, const AudioBackend* owner, Mix_Chunk* chunk)
        : AudioClip(std::move(name), length, owner), chunk_(chunk) {}
    // Mix_FreeChunk first silences any channel still playing these samples.
    ~MixerClip() override { Mix_FreeChunk(chunk_); }
    Mix_Chunk* chunk() const { return chunk_; }

private:
    Mix_Chunk* chunk_;
};

// Long sounds in several channels (the menu music) are streamed from their
// file as they play, not decoded whole into memory.
class MusicClip final : public AudioClip {
public:
    MusicClip(std::string name, float length, const AudioBackend* owner, Mix_Music* music)
        : AudioClip(std::move(name), length, owner), music_(music) {}
    ~MusicClip() override { Mix_FreeMusic(music_); }  // halts it first if it is playing
    Mix_Music* music() const { return music_; }

private:
    Mix_Music* music_;
};
constexpr double kStreamSeconds = 20;

// The WAV header's channels and length, read from the file's first bytes.
std::optional<WavInfo> PeekWav(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> head(4096);
    in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    auto info = ReadWavInfo(head);
    if (!info) return std::nullopt;
    WavInfo w = info.value();
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    const int frameBytes = w.channels * w.bitsPerSample / 8;
    if (!ec && frameBytes > 0 && size > w.dataOffset)
        w.frames = (size - w.dataOffset) / static_cast<std::uint64_t>(frameBytes);
    return w;
}

std::string Failure(const char* what) {
    return std::string("audio: ") + what + ": " + SDL_GetError();
}

double SteadyNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A mono WAV as 16-bit samples at the mixer's rate; nullopt when the file is
// not mono (it goes to SDL_mixer) or cannot be read (`error` says why).
std::optional<std::vector<std::int16_t>> LoadMono(const std::filesystem::path& file,
                                                  std::string& error) {
    SDL_AudioSpec wav{};
    Uint8* buffer = nullptr;
    Uint32 bytes = 0;
    if (!SDL_LoadWAV(file.c_str(), &wav, &buffer, &bytes)) {
        error = SDL_GetError();
        return std::nullopt;
    }
    std::optional<std::vector<std::int16_t>> out;
    if (wav.channels == 1) {
        SDL_AudioCVT cvt;
        if (SDL_BuildAudioCVT(&cvt, wav.format, 1, wav.freq, AUDIO_S16SYS, 1, VoiceMixer::kRate) >=
            0) {
            std::vector<std::uint8_t> work(static_cast<std::size_t>(bytes) *
                                           static_cast<std::size_t>(std::max(cvt.len_mult, 1)));
            std::copy_n(buffer, bytes, work.begin());
            cvt.buf = work.data();
            cvt.len = static_cast<int>(bytes);
            if (cvt.needed == 0 || SDL_ConvertAudio(&cvt) == 0) {
                const int made = cvt.needed ? cvt.len_cvt : static_cast<int>(bytes);
                std::vector<std::int16_t> samples(static_cast<std::size_t>(made) / 2);
                std::memcpy(samples.data(), work.data(), samples.size() * 2);
                out = std::move(samples);
            } else {
                error = SDL_GetError();
            }
        } else {
            error = SDL_GetError();
        }
    }
    SDL_FreeWAV(buffer);
    return out;
}

}  // namespace

MixerBackend::MixerBackend() : voices_(std::make_unique<VoiceMixer>()) {}

// Runs after SDL_mixer has made a buffer, in its audio callback: our voices go
// on top, then the limiter over the whole sum.
void MixerBackend::MixVoices(void* self, std::uint8_t* stream, int len) {
    auto& backend = *static_cast<MixerBackend*>(self);
    const double askedAt = SteadyNow();
    const std::lock_guard lock(backend.voicesLock_);
    auto* out = reinterpret_cast<std::int16_t*>(stream);
    const int frames = len / static_cast<int>(2 * sizeof(std::int16_t));
    backend.clock_.Handed(backend.voices_->nextSample(), frames, askedAt);
    for (int done = 0; done < frames; done += VoiceMixer::kMaxFrames)
        backend.voices_->Mix(out + static_cast<std::ptrdiff_t>(2) * done,
                             std::min(VoiceMixer::kMaxFrames, frames - done));
    if (backend.observer_) backend.observer_(backend.observerUser_, out, frames, askedAt);
}

Result<std::unique_ptr<MixerBackend>> MixerBackend::Open() {
    using R = Result<std::unique_ptr<MixerBackend>>;
    if (gMixerOpen.exchange(true)) return R::Fail("audio: a mixer backend is already open");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        gMixerOpen = false;
        return R::Fail(Failure("cannot start SDL audio"));
    }
    // The OGG decoder has to be loaded before the device opens to be offered
    // for chunks; without it only WAV loads, which is all the game needs.
    Mix_Init(MIX_INIT_OGG);
    // No changes allowed: SDL converts if the hardware differs, so every chunk
    // is decoded to exactly this format.
    if (Mix_OpenAudioDevice(kFrequency, AUDIO_S16SYS, 2, kBufferFrames, nullptr, 0) != 0) {
        std::string error = Failure("cannot open the audio device");
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        gMixerOpen = false;
        return R::Fail(std::move(error));
    }
    // From here the destructor undoes everything.
    std::unique_ptr<MixerBackend> backend(new MixerBackend());
    for (auto& v : gVoiceOn)
        v.store(0, std::memory_order_relaxed);
    Mix_ChannelFinished(&OnChannelFinished);
    Mix_HookMusicFinished(&OnMusicFinished);
    if (Mix_AllocateChannels(kChannels) != kChannels)
        return R::Fail(Failure("cannot allocate mixer channels"));
    int frequency = 0;
    int channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&frequency, &format, &channels) == 0)
        return R::Fail(Failure("cannot read the device format"));
    backend->bytesPerSecond_ = frequency * channels * (SDL_AUDIO_BITSIZE(format) / 8);
    backend->sources_.reserve(64);
    backend->freeSources_.reserve(64);
    // The device format is exactly ours (no changes allowed above).
    Mix_SetPostMix(&MixerBackend::MixVoices, backend.get());

    std::string line = "audio: mixer on \"";
    const char* driver = SDL_GetCurrentAudioDriver();
    line.append(driver ? driver : "?").append("\", ");
    line.append(std::to_string(frequency)).append(" Hz, ");
    line.append(std::to_string(kBufferFrames)).append(" frames, ");
    line.append(std::to_string(kChannels)).append(" channels, ogg ");
    line.append(Mix_HasChunkDecoder("OGG") ? "yes" : "no");
    Log::Info(line);
    return R(std::move(backend));
}

MixerBackend::~MixerBackend() {
    Mix_HaltMusic();
    music_ = {};
    Mix_SetPostMix(nullptr, nullptr);  // waits out a callback that is running
    Mix_HaltChannel(-1);
    Mix_ChannelFinished(nullptr);
    Mix_HookMusicFinished(nullptr);
    for (Channel& c : channels_)
        c = {};  // free samples while the device is still open
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    gMixerOpen = false;
}

std::optional<AudioClipPtr> MixerBackend::LoadFileOnAnyThread(const std::filesystem::path& file,
                                                              std::string_view name) {
    const std::optional<WavInfo> wav = PeekWav(file);
    if (!wav || wav->channels != 1) return std::nullopt;
    return LoadMonoClip(file, name);
}

AudioClipPtr MixerBackend::LoadMonoClip(const std::filesystem::path& file, std::string_view name) {
    std::string error;
    std::optional<std::vector<std::int16_t>> mono = LoadMono(file, error);
    if (!mono) return audio_detail::LoadFailed(name, error);
    if (mono->empty()) return audio_detail::LoadFailed(name, "no samples");
    return std::make_shared<PcmClip>(std::string(name), std::move(*mono), this);
}

AudioClipPtr MixerBackend::LoadFile(const std::filesystem::path& file, std::string_view name) {
    const std::optional<WavInfo> wav = PeekWav(file);
    if (wav && wav->channels > 1 && wav->seconds() > kStreamSeconds) {
        Mix_Music* music = Mix_LoadMUS(file.c_str());
        if (!music) return audio_detail::LoadFailed(name, Mix_GetError());
        return std::make_shared<MusicClip>(std::string(name), static_cast<float>(wav->seconds()),
                                           this, music);
    }
    if (wav && wav->channels == 1) return LoadMonoClip(file, name);
    std::string error;
    if (auto mono = !wav ? LoadMono(file, error) : std::nullopt) {
        if (mono->empty()) return audio_detail::LoadFailed(name, "no samples");
        return std::make_shared<PcmClip>(std::string(name), std::move(*mono), this);
    }
    SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
    if (!rw) return audio_detail::LoadFailed(name, SDL_GetError());
    // Decoded now, into the device's format, so playing never decodes.
    Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 1);
    if (!chunk) return audio_detail::LoadFailed(name, Mix_GetError());
    if (chunk->alen == 0) {
        Mix_FreeChunk(chunk);
        return audio_detail::LoadFailed(name, "no samples");
    }
    const auto length = static_cast<float>(static_cast<double>(chunk->alen) / bytesPerSecond_);
    return std::make_shared<MixerClip>(std::string(name), length, this, chunk);
}

SourceId MixerBackend::AddSource(std::string_view /*name*/) {
    SourceId id;
    if (!freeSources_.empty()) {
        id = freeSources_.back();
        freeSources_.pop_back();
    } else {
        sources_.emplace_back();
        id = static_cast<SourceId>(sources_.size());
    }
    sources_[id - 1] = {{}, true};
    const std::lock_guard lock(voicesLock_);
    voices_->SetSourceLevel(id, SourceGain{}.level());
    return id;
}

MixerBackend::Source* MixerBackend::LiveSource(SourceId id) {
    return id != 0 && id <= sources_.size() && sources_[id - 1].live ? &sources_[id - 1] : nullptr;
}

void MixerBackend::RemoveSource(SourceId source) {
    Source* s = LiveSource(source);
    if (!s) return;
    // Its channels stop here, so no channel still names it when the id is reused.
    StopSource(source);
    s->live = false;
    freeSources_.push_back(source);
}

void MixerBackend::SetSourceGain(SourceId source, SourceGain gain) {
    Source* s = LiveSource(source);
    if (!s) return;
    s->gain = gain;
    for (int ch = 0; ch < kChannels; ++ch)
        if (SourceOn(ch) == source) ApplyVolume(ch);
    if (music_.clip && music_.source == source)
        Mix_VolumeMusic(ToMixVolume(gain.level() * music_.volumeScale));
    const std::lock_guard lock(voicesLock_);
    voices_->SetSourceLevel(source, gain.level());
}

SourceId MixerBackend::SourceOn(int channel) const {
    return static_cast<SourceId>(VoiceOn(channel) >> 32);
}

void MixerBackend::ApplyVolume(int channel) {
    const Channel& c = channels_[channel];
    Mix_Volume(channel, ToMixVolume(sources_[c.source - 1].gain.level() * c.volumeScale));
}

int MixerBackend::TakeChannel(bool loop) {
    auto firstFree = [](int from, int to) {
        for (int ch = from; ch < to; ++ch)
            if (VoiceOn(ch) == 0) return ch;
        return -1;
    };
    int ch = loop ? firstFree(kPoolChannels, kChannels) : -1;
    if (ch < 0) ch = firstFree(0, kPoolChannels);
    if (ch >= 0) return ch;
    // All busy: cut the voice that started first. Ordered by our own serials,
    // not Mix_GroupOldest, whose millisecond start stamps tie within a burst
    // and then name the newest of the tied voices.
    ch = 0;
    for (int i = 1; i < kPoolChannels; ++i)
        if (StartedBefore(channels_[i].serial, channels_[ch].serial)) ch = i;
    Mix_HaltChannel(ch);  // runs the finished callback before it returns
    return ch;
}

VoiceId MixerBackend::Play(SourceId source, const AudioClipPtr& clip, float volumeScale,
                           bool loop) {
    if (!clip || clip->owner() != this || !LiveSource(source)) return {};
    if (const auto* music = dynamic_cast<const MusicClip*>(clip.get())) {
        Mix_HaltMusic();  // one stream at a time: a new one replaces it
        musicEndsSeen_ = gMusicEnds.load(std::memory_order_acquire);
        music_ = {clip, volumeScale, source, nextSerial_++};
        if (nextSerial_ == 0) nextSerial_ = 1;
        Mix_VolumeMusic(ToMixVolume(sources_[source - 1].gain.level() * volumeScale));
        if (Mix_PlayMusic(music->music(), loop ? -1 : 1) != 0) {
            music_ = {};
            return {};
        }
        return {kMusicVoice, music_.serial};
    }
    if (auto pcm = std::dynamic_pointer_cast<const PcmClip>(clip)) {
        const std::lock_guard lock(voicesLock_);
        const VoiceId v =
            voices_->Start(source, std::move(pcm), volumeScale, loop, voices_->nextSample());
        return OwnVoiceId(v);
    }
    Mix_Chunk* chunk = static_cast<const MixerClip&>(*clip).chunk();
    const std::uint32_t serial = nextSerial_++;
    if (nextSerial_ == 0) nextSerial_ = 1;

    const int ch = TakeChannel(loop);
    if (!channels_[ch].clip) ++channelClips_;
    channels_[ch] = {clip, volumeScale, source, serial};
    // Set before the voice starts, so even a voice that ends at once clears it.
    gVoiceOn[ch].store(Pack(source, serial), std::memory_order_release);
    ApplyVolume(ch);
    if (Mix_PlayChannel(ch, chunk, loop ? -1 : 0) != ch) {
        gVoiceOn[ch].store(0, std::memory_order_release);
        return {};
    }
    return {static_cast<std::uint32_t>(ch), serial};
}

VoiceId MixerBackend::PlayAfter(SourceId source, const AudioClipPtr& clip, float volumeScale,
                                VoiceId after, double delay) {
    auto pcm = std::dynamic_pointer_cast<const PcmClip>(clip);
    if (!pcm || clip->owner() != this || !LiveSource(source))
        return Play(source, clip, volumeScale, false);
    const std::lock_guard lock(voicesLock_);
    std::int64_t from = (after.slot & kOwnVoice) != 0 ? voices_->StartOf(MixerVoice(after)) : -1;
    if (from < 0) from = voices_->nextSample();
    const std::int64_t at = from + std::llround(delay * VoiceMixer::kRate);
    const VoiceId v = voices_->Start(source, std::move(pcm), volumeScale, false, at);
    return OwnVoiceId(v);
}

VoiceId MixerBackend::PlayAt(SourceId source, const AudioClipPtr& clip, float volumeScale,
                             double eventTime) {
    auto pcm = std::dynamic_pointer_cast<const PcmClip>(clip);
    if (!pcm || clip->owner() != this || !LiveSource(source) || eventTime <= 0)
        return Play(source, clip, volumeScale, false);
    const std::lock_guard lock(voicesLock_);
    const std::int64_t at = clock_.StartFor(eventTime + kEventLatency, voices_->nextSample());
    const VoiceId v = voices_->Start(source, std::move(pcm), volumeScale, false, at);
    return OwnVoiceId(v);
}

void MixerBackend::StopIfPending(VoiceId voice) {
    if ((voice.slot & kOwnVoice) == 0) return;  // SDL_mixer's start at once
    const std::lock_guard lock(voicesLock_);
    voices_->StopIfPending(MixerVoice(voice));
}

void MixerBackend::Stop(VoiceId voice) {
    if (voice.slot == kMusicVoice) {
        if (IsPlaying(voice)) Mix_HaltMusic();
        return;
    }
    if ((voice.slot & kOwnVoice) != 0) {
        const std::lock_guard lock(voicesLock_);
        voices_->Stop(MixerVoice(voice));
        return;
    }
    if (IsPlaying(voice)) Mix_HaltChannel(static_cast<int>(voice.slot));
}

void MixerBackend::StopSource(SourceId source) {
    if (music_.clip && music_.source == source) Mix_HaltMusic();
    for (int ch = 0; ch < kChannels; ++ch)
        if (SourceOn(ch) == source) Mix_HaltChannel(ch);
    const std::lock_guard lock(voicesLock_);
    voices_->StopSource(source);
}

bool MixerBackend::IsPlaying(VoiceId voice) const {
    if (voice.slot == kMusicVoice)
        return voice && music_.clip && music_.serial == voice.serial && Mix_PlayingMusic() != 0;
    if ((voice.slot & kOwnVoice) != 0) {
        const std::lock_guard lock(voicesLock_);
        return voices_->IsPlaying(MixerVoice(voice));
    }
    if (!voice || voice.slot >= static_cast<std::uint32_t>(kChannels)) return false;
    return static_cast<std::uint32_t>(VoiceOn(static_cast<int>(voice.slot))) == voice.serial;
}

void MixerBackend::Advance(double /*time*/, std::uint64_t /*frame*/) {
    // Let go of the samples of channels that finished, so a clip the game has
    // dropped is freed now rather than when its channel is next used.
    if (const std::uint32_t ends = gChannelEnds.load(std::memory_order_acquire);
        channelClips_ > 0 && ends != channelEndsSeen_) {
        channelEndsSeen_ = ends;
        for (int ch = 0; channelClips_ > 0 && ch < kChannels; ++ch)
            if (channels_[ch].clip && VoiceOn(ch) == 0) {
                channels_[ch].clip.reset();
                --channelClips_;
            }
    }
    if (music_.clip && gMusicEnds.load(std::memory_order_acquire) != musicEndsSeen_) music_ = {};
    if (!voices_->anyEnded()) return;
    const std::lock_guard lock(voicesLock_);
    voices_->ReleaseEnded();
}

double MixerBackend::SoundsAt(VoiceId voice) const {
    if ((voice.slot & kOwnVoice) == 0) return -1;  // SDL_mixer's channels keep no sample clock
    const std::lock_guard lock(voicesLock_);
    const std::int64_t start = voices_->StartOf({voice.slot & ~kOwnVoice, voice.serial});
    if (start < 0) return -1;
    const double heard = clock_.HeardAt(start);
    // Before the first callback the stream has not begun: it starts about now.
    return heard >= 0
               ? heard
               : SteadyNow() + static_cast<double>(start + kBufferFrames) / VoiceMixer::kRate;
}

void MixerBackend::SetOutputObserver(OutputObserver observer, void* user) {
    const std::lock_guard lock(voicesLock_);
    observer_ = observer;
    observerUser_ = user;
}

int MixerBackend::playingCount() const {
    int n = music_.clip && Mix_PlayingMusic() ? 1 : 0;
    {
        const std::lock_guard lock(voicesLock_);
        n += voices_->playingCount();
    }
    for (int ch = 0; ch < kChannels; ++ch)
        n += VoiceOn(ch) != 0;
    return n;
}

std::unique_ptr<AudioBackend> OpenAudioBackend() {
    auto mixer = MixerBackend::Open();
    if (mixer) return std::move(mixer).value();
    std::string line = "audio: no sound device (";
    line.append(mixer.error()).append("); sounds are recorded, not played");
    Log::Warn(line);
    return std::make_unique<RecordingBackend>(kPlayOnlyHistory);
}

}  // namespace keyrain::platform
