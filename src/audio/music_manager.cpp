/*
 * Fades one audio source in over three seconds and out over one, each fade first killing the one
 * under way on the same object. Without an aSource the calls do nothing.
 */
#include "audio/music_manager.h"

#include "platform/core/tween.h"

namespace keyrain {

namespace {
platform::Channel Volume(platform::AudioSource& source) {
    return platform::Channel::Bind<&platform::AudioSource::volume,
                                   &platform::AudioSource::SetVolume>(source);
}
}  // namespace

void MusicManager::MainMusic_Play() {
    if (!aSource) return;
    aSource->Play();
    auto& tweens = world().system<platform::Tweens>();
    // A fade-out still under way must end here, or its completion would stop the music just
    // started.
    tweens.Kill(aSource->gameObject(), false);
    // No ease is chosen here: the animation library's default curve applies.
    tweens.To(aSource->gameObject(), Volume(*aSource), 1.f, 3.f).From(0.f);
}

void MusicManager::MainMusic_Stop() {
    if (!aSource) return;
    auto& tweens = world().system<platform::Tweens>();
    tweens.Kill(aSource->gameObject(), false);
    platform::AudioSource* source = aSource;
    tweens.To(aSource->gameObject(), Volume(*aSource), 0.f, 1.f)
        .SetEase(platform::Ease::Linear)
        .OnComplete([source] { source->Stop(); });
}

void MusicManager::VolumeMute(bool isMute) {
    // Mute is separate from volume, so a running fade keeps its course.
    if (aSource) aSource->SetMute(isMute);
}

}  // namespace keyrain
