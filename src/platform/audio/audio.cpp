#include "platform/audio/audio.h"

#include <cmath>
#include <string>

#include "platform/audio/audio_detail.h"
#include "platform/audio/audio_recording.h"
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
    volume = UnitVolume(volume);
    if (volume == gain_.volume) return;
    gain_.volume = volume;
    backend_->SetSourceGain(id_, gain_);
}

void AudioSource::SetMute(bool mute) {
    if (mute == gain_.muted) return;
    gain_.muted = mute;
    backend_->SetSourceGain(id_, gain_);
}

void AudioSource::Play() {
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
    const double wait = std::isfinite(delay) && delay > 0 ? delay : 0.0;
    return backend_->PlayAfter(id_, clip, UnitVolume(volumeScale), after, wait);
}

VoiceId AudioSource::PlayOneShotAt(const AudioClipPtr& clip, double eventTime, float volumeScale) {
    const double at = std::isfinite(eventTime) && eventTime > 0 ? eventTime : 0.0;
    return backend_->PlayAt(id_, clip, UnitVolume(volumeScale), at);
}

void AudioSource::StopIfPending(VoiceId voice) {
    backend_->StopIfPending(voice);
}

// --- AudioSystem -------------------------------------------------------------

AudioSystem::AudioSystem(World& world) : world_(&world) {}

AudioSystem::~AudioSystem() = default;

AudioBackend& AudioSystem::backend() {
    if (AudioBackend* b = world_->services().audio) return *b;
    if (!fallback_) fallback_ = std::make_unique<RecordingBackend>(kPlayOnlyHistory);
    return *fallback_;
}

void AudioSystem::OnFrame(World& world, float /*dt*/) {
    backend().Advance(world.time(), world.frameCount());
}

AudioClipPtr AudioSystem::Load(std::string_view resourcePath) {
    AudioBackend& from = backend();
    if (clipsFrom_ != &from) {
        clips_.clear();  // clips play only on the backend that loaded them
        clipsFrom_ = &from;
    }
    if (auto it = clips_.find(resourcePath); it != clips_.end()) return it->second;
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

}  // namespace keyrain::platform
