#include "audio/sfx_manager.h"

#include <string>

#include "platform/core/static_state.h"

namespace keyrain {

namespace {
// Back to the launch value with every new world: the effects switch is on at every launch.
const platform::StaticReset kResetSwitch{[] { SfxManager::isOn = true; }};

std::string NotePath(int key) {
    return "SoundNotes/" + std::to_string(key);
}
}  // namespace

void SfxManager::Awake() {
    RegisterInstance();
    isOn = true;  // on at every launch; never stored
    lstSoundNotes.resize(kLastNote - kFirstNote + 1);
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

// Over a second of sound each, the whole bank is 16 MB while a song plays a
// few dozen of its notes. The missing ones decode on the audio system's loader
// threads under the curtain; the run starts once they are in (NotesReady).
void SfxManager::UseNotes(const std::bitset<128>& keys) {
    auto& audio = world().system<platform::AudioSystem>();
    TakeNotes();  // a previous run's still on their way
    // Let go first, so the notes loaded next reuse that memory.
    for (int key = kFirstNote; key <= kLastNote; ++key)
        if (auto& clip = lstSoundNotes[static_cast<std::size_t>(key - kFirstNote)];
            clip && !keys.test(static_cast<std::size_t>(key))) {
            clip.reset();
            audio.Release(NotePath(key));
        }
    for (int key = kFirstNote; key <= kLastNote; ++key)
        if (keys.test(static_cast<std::size_t>(key)) &&
            !lstSoundNotes[static_cast<std::size_t>(key - kFirstNote)]) {
            pendingKeys_.push_back(key);
            pendingPaths_.push_back(NotePath(key));
        }
    if (!pendingPaths_.empty()) audio.LoadInBackground(pendingPaths_);
}

bool SfxManager::NotesReady() {
    if (pendingKeys_.empty()) return true;
    if (world().system<platform::AudioSystem>().loading()) return false;
    TakeNotes();
    return true;
}

void SfxManager::TakeNotes() {
    if (pendingKeys_.empty()) return;
    auto& audio = world().system<platform::AudioSystem>();
    for (std::size_t i = 0; i < pendingKeys_.size(); ++i)  // waits for one still on its way
        lstSoundNotes[static_cast<std::size_t>(pendingKeys_[i] - kFirstNote)] =
            audio.Load(pendingPaths_[i]);
    pendingKeys_.clear();
    pendingPaths_.clear();
}

void SfxManager::Play(const platform::AudioClipPtr& clip) {
    if (aSource && clip) aSource->PlayOneShot(clip);
}

void SfxManager::SFX_StarEG(int id) {
    if (id >= 0 && id < static_cast<int>(lstClipStarEG.size()))
        Play(lstClipStarEG[static_cast<std::size_t>(id)]);
}

const platform::AudioClipPtr* SfxManager::Note(int id) {
    if (id < kFirstNote || id > kLastNote) return nullptr;
    TakeNotes();  // only if a run started before NotesReady said so
    platform::AudioClipPtr& clip = lstSoundNotes[static_cast<std::size_t>(id - kFirstNote)];
    if (!clip) clip = world().system<platform::AudioSystem>().Load(NotePath(id));
    return clip ? &clip : nullptr;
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
