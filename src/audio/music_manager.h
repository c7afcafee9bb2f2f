// The menu's background music: fades in when the menu is reached, fades out
// when a song loads, so only the tiles' notes sound during a run.
#pragma once

#include "platform/audio/audio.h"
#include "platform/core/behaviour.h"

namespace keyrain {

class MusicManager : public platform::Behaviour, public platform::Singleton<MusicManager> {
public:
    platform::AudioSource* aSource = nullptr;

    void MainMusic_Play();
    void MainMusic_Stop();
    void VolumeMute(bool isMute);

protected:
    void Awake() override { RegisterInstance(); }
};

}  // namespace keyrain
