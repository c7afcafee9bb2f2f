/*
 * Turns presses on the settings pages into changes of sound, vibration and player options, then
 * redraws the controls. The music, effects and vibration switches act directly on the running
 * services. Volumes, motion, modes and lane keys are set through PlayerOptions, and ShowOptions
 * reads them back for display. Choosing a lane key takes two steps joined by idLaneChoosing:
 * Button_LaneKey sets it to the lane, OnKey gives that lane the next suitable key, and -1 means no
 * lane waits.
 */
#include "menu/setting_manager.h"

#include "audio/music_manager.h"
#include "audio/sfx_manager.h"
#include "data/data_manager.h"
#include "data/player_options.h"
#include "platform/audio/audio.h"
#include "platform/device/haptics.h"
#include "platform/render/image.h"
#include "platform/render/label.h"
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
    sfx.SFX_Click();
    sfx.SFXSettingClick();
    // This page keeps no flag for effects, so the switch is drawn from the player's own state
    // after it has flipped.
    ShowSwitch(ButtonSFX, SfxManager::isOn);
}

void SettingManager::Button_Vibation() {
    isVib = !isVib;
    SfxManager::Get().SFX_Click();
    // Without a haptics service isVib has still flipped, and the switch is drawn to match.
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

namespace {

constexpr const char* kLaneHint = "Press a lane, then its new key";

std::string Percent(int volume) {
    return std::to_string(volume) + "%";
}

// The cast keeps the division in floating point; between integers, a level below the maximum would
// come out as 0.
void SetLevel(platform::AudioSource* source, int volume) {
    if (source) source->SetMasterVolume(static_cast<float>(volume) / PlayerOptions::kMaxVolume);
}

}  // namespace

void SettingManager::Button_Keys() {
    SfxManager::Get().SFX_Click();
    if (settingsCard) settingsCard->SetActive(false);
    if (keysCard) keysCard->SetActive(true);
    // A lane left waiting earlier must not take a key on this visit. Clearing it before
    // ShowOptions also brings back the general hint.
    idLaneChoosing = -1;
    ShowOptions();
}

void SettingManager::Button_Modes() {
    SfxManager::Get().SFX_Click();
    if (settingsCard) settingsCard->SetActive(false);
    if (modesCard) modesCard->SetActive(true);
    ShowOptions();
}

void SettingManager::Button_Strict() {
    SfxManager::Get().SFX_Click();
    PlayerOptions::SetStrictMode(DataManager::Get(), !PlayerOptions::strictMode());
    ShowOptions();
}

void SettingManager::Button_Endless() {
    SfxManager::Get().SFX_Click();
    PlayerOptions::SetEndlessMode(DataManager::Get(), !PlayerOptions::endlessMode());
    ShowOptions();
}

void SettingManager::Button_KeysDone() {
    SfxManager::Get().SFX_Click();
    CloseKeys();
}

// Serves both inner pages, so it hides both cards without asking which one was open.
void SettingManager::CloseKeys() {
    idLaneChoosing = -1;
    if (keysCard) keysCard->SetActive(false);
    if (modesCard) modesCard->SetActive(false);
    if (settingsCard) settingsCard->SetActive(true);
}

bool SettingManager::isKeysOpen() const {
    return (keysCard && keysCard->activeInHierarchy()) ||
           (modesCard && modesCard->activeInHierarchy());
}

void SettingManager::Button_MusicVolume(int steps) {
    SfxManager::Get().SFX_Click();
    PlayerOptions::SetMusicVolume(
        DataManager::Get(), PlayerOptions::musicVolume() + steps * PlayerOptions::kVolumeStep);
    // The level is read back from PlayerOptions, not taken from the sum above, so the source plays
    // at what was actually kept.
    if (MusicManager* music = MusicManager::TryGet())
        SetLevel(music->aSource, PlayerOptions::musicVolume());
    ShowOptions();
}

void SettingManager::Button_SfxVolume(int steps) {
    PlayerOptions::SetSfxVolume(DataManager::Get(),
                                PlayerOptions::sfxVolume() + steps * PlayerOptions::kVolumeStep);
    SfxManager& sfx = SfxManager::Get();
    SetLevel(sfx.aSource, PlayerOptions::sfxVolume());
    sfx.SFX_Click();
    ShowOptions();
}

void SettingManager::Button_Motion() {
    SfxManager::Get().SFX_Click();
    PlayerOptions::SetReducedMotion(DataManager::Get(), !PlayerOptions::reducedMotion());
    ShowOptions();
}

void SettingManager::Button_LaneKey(int lane) {
    SfxManager::Get().SFX_Click();
    // A lane out of range changes nothing, and a lane already waiting goes on waiting.
    if (lane < 0 || lane >= PlayerOptions::kLanes) return;
    idLaneChoosing = lane;
    ShowOptions();
    // The hint counts lanes from 1: lane 0 reads as "Lane 1".
    ShowLaneHint("Lane " + std::to_string(lane + 1) + ": press its new key (Escape keeps " +
                 std::string(platform::KeyName(PlayerOptions::laneKey(lane))) + ")");
}

bool SettingManager::OnKey(const platform::KeyEvent& key) {
    if (idLaneChoosing < 0) return false;
    // The page can be hidden without CloseKeys having run. The wait is then dropped and the key is
    // left for others to handle.
    if (!isKeysOpen()) {
        idLaneChoosing = -1;
        return false;
    }
    // Only a fresh press chooses a key. Releases and repeats are still reported as taken, so they
    // do nothing elsewhere while a lane waits.
    if (!key.down || key.repeat) return true;
    using platform::Key;
    if (key.key == Key::Escape || key.key == Key::Back) {
        // Once the wait is cleared, ShowOptions replaces the "?" with the old key's name and
        // restores the general hint.
        idLaneChoosing = -1;
        ShowOptions();
        return true;
    }
    // Shift stays free for Shift+Tab, and a key with a job of its own is refused, saying so.
    if (key.key == Key::LeftShift || key.key == Key::RightShift) return false;
    // A refused key leaves idLaneChoosing set, so the player can simply press another.
    if (!PlayerOptions::CanPlayLane(key.key)) {
        const std::string_view name = platform::KeyName(key.key);
        ShowLaneHint("Not " + (name.empty() ? std::string("that key") : std::string(name)) +
                     ": a letter, a digit or Space");
        return true;
    }
    SfxManager::Get().SFX_Click();
    // The lane is saved and the wait cleared before ShowOptions runs; otherwise this cap would
    // still show "?" under the old hint.
    const int lane = idLaneChoosing;
    idLaneChoosing = -1;
    PlayerOptions::SetLaneKey(DataManager::Get(), lane, key.key);
    ShowOptions();
    return true;
}

// Redraws both inner pages whichever is open, skipping controls that are not set, so a handler
// need not know what its change affects.
void SettingManager::ShowOptions() {
    if (txtMusicVolume) txtMusicVolume->SetText(Percent(PlayerOptions::musicVolume()));
    if (txtSfxVolume) txtSfxVolume->SetText(Percent(PlayerOptions::sfxVolume()));
    ShowSwitch(ButtonMotion, PlayerOptions::reducedMotion());
    ShowSwitch(ButtonStrict, PlayerOptions::strictMode());
    ShowSwitch(ButtonEndless, PlayerOptions::endlessMode());
    for (int lane = 0; lane < PlayerOptions::kLanes; ++lane)
        if (platform::Label* cap = lstLaneKey[static_cast<std::size_t>(lane)])
            cap->SetText(lane == idLaneChoosing
                             ? std::string("?")
                             : std::string(platform::KeyName(PlayerOptions::laneKey(lane))));
    // While a lane waits, the text from Button_LaneKey or from a refused key stays up.
    if (idLaneChoosing < 0) ShowLaneHint(kLaneHint);
}

void SettingManager::ShowLaneHint(const std::string& text) {
    if (txtLaneHint) txtLaneHint->SetText(text);
}

void SettingManager::ShowSwitch(platform::Image* button, bool on) const {
    if (button) button->SetSprite(on ? ButtonOn : ButtonOff);
}

}  // namespace keyrain
