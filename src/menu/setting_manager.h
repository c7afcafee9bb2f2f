// The settings page: music, sound-effect and vibration switches, and the
// rate and privacy links. The switches act at once and are not stored:
// every launch starts with all three on.
#pragma once

#include <array>
#include <string>

#include "platform/app/key.h"
#include "platform/core/behaviour.h"

namespace keyrain {

namespace platform {
class GameObject;
class Image;
class Label;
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

    // The sound-and-keys page, opened from this one in its place: the player's music and
    // effects volumes, reduced motion and the lane keys, all stored (PlayerOptions).
    platform::GameObject* settingsCard = nullptr;
    platform::GameObject* keysCard = nullptr;
    platform::Label* txtMusicVolume = nullptr;
    platform::Label* txtSfxVolume = nullptr;
    platform::Image* ButtonMotion = nullptr;
    std::array<platform::Label*, 4> lstLaneKey{};  // each lane's key cap
    platform::Label* txtLaneHint = nullptr;
    // The play-modes page, opened the same way: the strict and endless switches.
    platform::GameObject* modesCard = nullptr;
    platform::Image* ButtonStrict = nullptr;
    platform::Image* ButtonEndless = nullptr;

    // Muting leaves the music playing, so switching it on again is heard where it has got to.
    void Button_Music();
    // The effects switch is the sound-effect player's own; the piano notes fall silent with it.
    void Button_SFX();
    // Flips first, so the confirming pulse plays only when vibration comes on.
    void Button_Vibation();
    void Button_Rate();
    void Button_Privacy();

    void Button_Keys();      // opens the sound-and-keys page
    void Button_KeysDone();  // its Done button: the click, then CloseKeys
    void Button_Modes();     // opens the play-modes page
    // Closes the sound-and-keys or the play-modes page, back to the settings.
    void CloseKeys();
    // Either of those pages is open.
    bool isKeysOpen() const;
    void Button_Strict();
    void Button_Endless();
    // `steps` of PlayerOptions::kVolumeStep up (or down, negative); the effects click is heard
    // at the new level.
    void Button_MusicVolume(int steps);
    void Button_SfxVolume(int steps);
    void Button_Motion();
    // The next key the player presses plays `lane` (0 to 3).
    void Button_LaneKey(int lane);
    // While a lane waits for its key: takes every key, choosing it on the way down (Escape
    // keeps the old one). False when no lane waits.
    bool OnKey(const platform::KeyEvent& key);
    bool isChoosingKey() const { return idLaneChoosing >= 0; }

protected:
    void Awake() override { RegisterInstance(); }

private:
    void ShowSwitch(platform::Image* button, bool on) const;
    void ShowOptions();
    void ShowLaneHint(const std::string& text);

    int idLaneChoosing = -1;
};

}  // namespace keyrain
