#include "audio/sfx_manager.h"

#include <string>

#include "platform/core/static_state.h"

namespace keyrain {

namespace {
// Back to the launch value with every new world: the effects switch is on at every launch.
const platform::StaticReset kResetSwitch{[] { SfxManager::isOn = true; }};
}  // namespace

void SfxManager::Awake() {
    RegisterInstance();
    isOn = true;  // on at every launch; never stored
}

void SfxManager::LoadClips() {
    auto& audio = world().system<platform::AudioSystem>();
    struct Named {
        platform::AudioClipPtr* clip;
        const char* name;
    };
    const Named clips[] = {
        {&Click, "Click"},         {&ClickMenu, "ClickMenu"},
        {&ClickPage, "ClickPage"}, {&ClickPlay, "ClickPlay"},
        {&ClickItem, "ClickItem"}, {&Unlock, "Unlock"},
        {&GoldUp, "GoldUp"},       {&GoldNot, "GoldNot"},
        {&GoldShow, "GoldShow"},   {&WinClap, "WinClap"},
        {&CoinNote, "CoinNote"},   {&Fail, "Fail"},
        {&Receive, "Receive"},     {&StarEnd, "StarEnd"},
        {&ScoreUp, "ScoreUp"},     {&StarLine, "StarLine"},
        {&EndGame, "EndGame"},     {&CountStart, "CountStart"},
        {&CountEnd, "CountEnd"},   {&clipCountScore, "clipCountScore"},
    };
    for (const Named& n : clips)
        *n.clip = audio.Load(std::string("Sfx/") + n.name);
    lstClipStarEG.clear();
    for (int i = 0; i < 3; ++i)
        lstClipStarEG.push_back(audio.Load("Sfx/StarEG" + std::to_string(i)));
}

// The note bank loads once, before the first frame, so a tap never loads.
void SfxManager::Start() {
    auto& audio = world().system<platform::AudioSystem>();
    lstSoundNotes.clear();
    lstSoundNotes.reserve(87);
    for (int n = 21; n <= 107; ++n)
        lstSoundNotes.push_back(audio.Load("SoundNotes/" + std::to_string(n)));
}

void SfxManager::Play(const platform::AudioClipPtr& clip) {
    if (aSource && clip) aSource->PlayOneShot(clip);
}

void SfxManager::SFX_StarEG(int id) {
    if (id >= 0 && id < static_cast<int>(lstClipStarEG.size()))
        Play(lstClipStarEG[static_cast<std::size_t>(id)]);
}

const platform::AudioClipPtr* SfxManager::Note(int id) const {
    if (id <= 20 || id >= 108) return nullptr;
    const std::size_t k = static_cast<std::size_t>(id - 21);
    return k < lstSoundNotes.size() && lstSoundNotes[k] ? &lstSoundNotes[k] : nullptr;
}

platform::VoiceId SfxManager::PlaySoundNotes(int id, double pressTime) {
    const platform::AudioClipPtr* clip = Note(id);
    return clip && aSource ? aSource->PlayOneShotAt(*clip, pressTime) : platform::VoiceId{};
}

platform::VoiceId SfxManager::PlaySoundNotes(int id, platform::VoiceId after, float delay) {
    const platform::AudioClipPtr* clip = Note(id);
    return clip && aSource ? aSource->PlayOneShotAfter(*clip, after, delay) : platform::VoiceId{};
}

void SfxManager::CancelNote(platform::VoiceId note) {
    if (aSource && note) aSource->StopIfPending(note);
}

void SfxManager::SFX_CountScore(float time) {
    int ticks = static_cast<int>(time / 0.08f);
    if (ticks < 1) ticks = 1;
    StartRoutine("CountScore", CountScore(ticks));
}

platform::Routine SfxManager::CountScore(int ticks) {
    for (int i = 0; i < ticks; ++i) {
        Play(clipCountScore);
        co_await platform::WaitSeconds{0.08f};
    }
}

void SfxManager::SFXSettingClick() {
    isOn = !isOn;
    if (aSource) aSource->SetMute(!isOn);
}

bool SfxManager::isSetSFX() {
    isOn = !isOn;
    if (aSource) aSource->SetVolume(isOn ? 1.f : 0.f);
    return isOn;
}

}  // namespace keyrain
