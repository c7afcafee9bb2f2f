/*
 * Connects game objects to an audio backend and caches the clips they play. A source registers
 * with the backend when it awakes, then passes on its gain and playbacks under that id. The system
 * finds the backend afresh on each call and serves clips by resource path from a cache, from a
 * load in flight or from the file. Background loads leave their results in shared pending slots,
 * which the main thread empties into the cache, so worker threads never touch the cache itself.
 */
#include "platform/audio/audio.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/audio/audio_detail.h"
#include "platform/audio/audio_recording.h"
#include "platform/core/clock.h"
#include "platform/device/log.h"
#include "platform/device/resources.h"

namespace keyrain::platform {

namespace audio_detail {

AudioClipPtr LoadFailed(std::string_view name, std::string_view reason) {
    std::string line = "audio: cannot load sound \"";
    line.append(name).append("\": ").append(reason);
    Log::Warn(line);
    return nullptr;
}

}  // namespace audio_detail

using audio_detail::UnitVolume;

double AudioBackend::clockNow() const {
    return SteadySeconds();
}

// --- AudioSource -------------------------------------------------------------

void AudioSource::Awake() {
    backend_ = &world().system<AudioSystem>().backend();
    id_ = backend_->AddSource(gameObject().name());
}

void AudioSource::OnDestroy() {
    backend_->RemoveSource(id_);
    voice_ = {};
}

void AudioSource::SetVolume(float volume) {
    // Clamping comes before the comparison: NaN becomes 0 here, whereas a raw NaN would differ
    // from every stored value and reach the backend on each call.
    volume = UnitVolume(volume);
    if (volume == gain_.volume) return;
    gain_.volume = volume;
    backend_->SetSourceGain(id_, gain_);
}

void AudioSource::SetMasterVolume(float level) {
    level = UnitVolume(level);
    if (level == gain_.master) return;
    gain_.master = level;
    backend_->SetSourceGain(id_, gain_);
}

void AudioSource::SetMute(bool mute) {
    if (mute == gain_.muted) return;
    gain_.muted = mute;
    backend_->SetSourceGain(id_, gain_);
}

void AudioSource::Play() {
    // A backend's Play cuts nothing off, so the source's own previous voice is stopped here. Only
    // that voice is named, which lets one-shots run on.
    if (voice_) backend_->Stop(voice_);
    voice_ = backend_->Play(id_, clip_, 1, loop_);
}

void AudioSource::Stop() {
    backend_->StopSource(id_);
    voice_ = {};
}

bool AudioSource::isPlaying() const {
    return voice_ && backend_->IsPlaying(voice_);
}

VoiceId AudioSource::PlayOneShot(const AudioClipPtr& clip, float volumeScale) {
    return backend_->Play(id_, clip, UnitVolume(volumeScale), false);
}

VoiceId AudioSource::PlayOneShotAfter(const AudioClipPtr& clip, VoiceId after, float delay,
                                      float volumeScale) {
    // A negative, NaN or infinite delay becomes 0, so the sound starts together with `after`.
    const double wait = std::isfinite(delay) && delay > 0 ? delay : 0.0;
    return backend_->PlayAfter(id_, clip, UnitVolume(volumeScale), after, wait);
}

VoiceId AudioSource::PlayOneShotAt(const AudioClipPtr& clip, double eventTime, float volumeScale) {
    // 0 stands for an unknown time, so a bad one such as NaN or -2 plays at once.
    const double at = std::isfinite(eventTime) && eventTime > 0 ? eventTime : 0.0;
    return backend_->PlayAt(id_, clip, UnitVolume(volumeScale), at);
}

void AudioSource::StopIfPending(VoiceId voice) {
    backend_->StopIfPending(voice);
}

// --- AudioSystem -------------------------------------------------------------

AudioSystem::AudioSystem(World& world) : world_(&world) {}

AudioSystem::~AudioSystem() {
    loader_.reset();  // before the clips its jobs make
}

AudioBackend& AudioSystem::backend() {
    // The world's service is asked first on every call, so one set later takes over from the
    // fallback. The fallback is built once, on first need, and then kept.
    if (AudioBackend* b = world_->services().audio) return *b;
    if (!fallback_) fallback_ = std::make_unique<RecordingBackend>(kPlayOnlyHistory);
    return *fallback_;
}

void AudioSystem::OnFrame(World& world, float /*dt*/) {
    backend().Advance(world.time(), world.frameCount());
}

void AudioSystem::UseBackend(const AudioBackend& from) {
    if (clipsFrom_ == &from) return;
    // Clips play only on the backend that loaded them; the old one's loads are waited for, as
    // they use it.
    for (InFlight& load : inFlight_)
        load.clip->Take();
    inFlight_.clear();
    clips_.clear();
    clipsFrom_ = &from;
}

// Waits for the loader's result. An empty optional means the file must load on the main thread,
// which happens here; a null clip inside it is a finished failure and is not tried again.
AudioClipPtr AudioSystem::Take(InFlight& load) {
    std::optional<AudioClipPtr> clip = load.clip->Take();
    return clip ? *clip : backend().LoadFile(load.file, load.path);  // logs its own failures
}

void AudioSystem::Collect(bool wait) {
    std::erase_if(inFlight_, [&](InFlight& load) {
        // Without `wait`, unfinished loads stay listed, so the Take below does not block on them.
        if (!wait && !load.clip->done()) return false;
        clips_.emplace(load.path, Take(load));
        return true;
    });
}

bool AudioSystem::loading() {
    // Asking also moves finished clips into the cache, and may load a file right here when the
    // loader thread could not.
    Collect(/*wait=*/false);
    return !inFlight_.empty();
}

// The count sizes the queue when LoadInBackground first builds it; a later non-zero count leaves
// that queue as it is, while 0 makes further calls load directly.
void AudioSystem::SetLoadThreads(unsigned threads) {
    loadThreads_ = threads;
}

void AudioSystem::LoadInBackground(std::span<const std::string> resourcePaths) {
    if (loadThreads_ == 0) {
        for (const std::string& path : resourcePaths)
            Load(path);
        return;
    }
    AudioBackend& from = backend();
    UseBackend(from);
    const Resources* resources = world_->services().resources;
    if (!loader_) loader_ = std::make_unique<WorkQueue>(WorkQueue::LoaderThreads(loadThreads_));
    for (const std::string& path : resourcePaths) {
        // Failed paths count as known, since their null clips are cached. A path listed twice in
        // one call is submitted once, because the first has joined inFlight_ by then.
        const bool known = clips_.contains(path) ||
                           std::any_of(inFlight_.begin(), inFlight_.end(),
                                       [&](const InFlight& load) { return load.path == path; });
        std::optional<std::filesystem::path> file;
        if (!known && resources && Resources::CheckPath(path).empty())
            file = resources->Resolve(path);
        if (!file) continue;  // loaded already, or Load reports why it cannot be
        auto clip = std::make_shared<Pending<std::optional<AudioClipPtr>>>();
        // The job owns copies of the path and file and shares the result slot, so it needs neither
        // the caller's span nor the inFlight_ entry. The backend is held by reference, so it must
        // outlive the job.
        loader_->Submit(
            [&from, clip, file = *file, path] { clip->Set(from.LoadFileOnAnyThread(file, path)); });
        inFlight_.push_back({path, *file, std::move(clip)});
    }
}

AudioClipPtr AudioSystem::Load(std::string_view resourcePath) {
    AudioBackend& from = backend();
    UseBackend(from);
    if (auto it = clips_.find(resourcePath); it != clips_.end()) return it->second;
    if (auto it = std::find_if(inFlight_.begin(), inFlight_.end(),
                               [&](const InFlight& load) { return load.path == resourcePath; });
        it != inFlight_.end()) {
        // Taken before the erase, as Take reads the file and path from the entry.
        AudioClipPtr clip = Take(*it);
        inFlight_.erase(it);
        clips_.emplace(std::string(resourcePath), clip);
        return clip;
    }
    AudioClipPtr clip;
    const Resources* resources = world_->services().resources;
    if (!resources) {
        audio_detail::LoadFailed(resourcePath, "no resource folders set up");
    } else if (std::string refused = Resources::CheckPath(resourcePath); !refused.empty()) {
        audio_detail::LoadFailed(resourcePath, refused);
    } else if (auto file = resources->Resolve(resourcePath)) {
        clip = from.LoadFile(*file, resourcePath);  // logs its own failures
    } else {
        audio_detail::LoadFailed(resourcePath, "no such resource");
    }
    clips_.emplace(std::string(resourcePath), clip);
    return clip;
}

void AudioSystem::Release(std::string_view resourcePath) {
    if (auto it = clips_.find(resourcePath); it != clips_.end()) clips_.erase(it);
}

}  // namespace keyrain::platform
