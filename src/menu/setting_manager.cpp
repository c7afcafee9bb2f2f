/*
 * Handles the presses on the settings page. Each switch changes its state, passes it to the music,
 * effects or haptics service, and then redraws its button; the two links go through the game
 * manager.
 */
#include "menu/setting_manager.h"

#include "audio/music_manager.h"
#include "audio/sfx_manager.h"
#include "platform/device/haptics.h"
#include "platform/render/image.h"
#include "shell/game_manager.h"

namespace keyrain {

void SettingManager::Button_Music() {
    SfxManager::Get().SFX_Click();
    isOnMusic = !isOnMusic;
    if (MusicManager* music = MusicManager::TryGet()) music->VolumeMute(!isOnMusic);
    ShowSwitch(ButtonMusic, isOnMusic);
}

void SettingManager::Button_SFX() {
    SfxManager& sfx = SfxManager::Get();
    // Requested before the flip, so the click falls under the old setting.
    sfx.SFX_Click();
    sfx.SFXSettingClick();
    // Read after the flip, from the player that owns the flag, so picture and sound cannot
    // disagree.
    ShowSwitch(ButtonSFX, SfxManager::isOn);
}

void SettingManager::Button_Vibation() {
    isVib = !isVib;
    SfxManager::Get().SFX_Click();
    if (platform::Haptics* haptics = world().services().haptics) {
        haptics->SetEnabled(isVib);
        haptics->RigidImpact();
    }
    ShowSwitch(ButtonVibra, isVib);
}

void SettingManager::Button_Rate() {
    SfxManager::Get().SFX_Click();
    GameManager::Get().RateClick();
}

void SettingManager::Button_Privacy() {
    SfxManager::Get().SFX_Click();
    GameManager::Get().PolicyClick();
}

void SettingManager::ShowSwitch(platform::Image* button, bool on) const {
    if (button) button->SetSprite(on ? ButtonOn : ButtonOff);
}

}  // namespace keyrain
