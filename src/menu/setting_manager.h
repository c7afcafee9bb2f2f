// The settings page: music, sound-effect and vibration switches, and the
// rate and privacy links. The switches act at once and are not stored:
// every launch starts with all three on.
#pragma once

#include <string>

#include "platform/core/behaviour.h"

namespace keyrain {

namespace platform {
class Image;
struct Sprite;
}  // namespace platform

class SettingManager : public platform::Behaviour, public platform::Singleton<SettingManager> {
public:
    platform::Image* ButtonMusic = nullptr;
    platform::Image* ButtonSFX = nullptr;
    platform::Image* ButtonVibra = nullptr;
    const platform::Sprite* ButtonOn = nullptr;
    const platform::Sprite* ButtonOff = nullptr;
    bool isVib = true;
    bool isOnMusic = true;
    // The links the rate and privacy buttons open.

    // Muting leaves the music playing, so switching it on again is heard where it has got to.
    void Button_Music();
    // The effects switch is the sound-effect player's own; the piano notes fall silent with it.
    void Button_SFX();
    // Flips first, so the confirming pulse plays only when vibration comes on.
    void Button_Vibation();
    void Button_Rate();
    void Button_Privacy();

protected:
    void Awake() override { RegisterInstance(); }

private:
    void ShowSwitch(platform::Image* button, bool on) const;
};

}  // namespace keyrain
