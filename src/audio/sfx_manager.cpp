#include "audio/sfx_manager.h"

#include <string>

#include "platform/app/startup_timeline.h"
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
    LoadNotes();
}

// The note bank decodes on the audio system's loader thread while the game
// starts up; a run starts only once it is in (NotesReady), so a tap never loads.
void SfxManager::LoadNotes() {
    std::vector<std::string> paths;
    paths.reserve(kLastNote - kFirstNote + 1);
    for (int n = kFirstNote; n <= kLastNote; ++n)
        paths.push_back("SoundNotes/" + std::to_string(n));
    lstSoundNotes.clear();
    notePaths_ = std::move(paths);
    world().system<platform::AudioSystem>().LoadInBackground(notePaths_);
}

// A manager built without LoadClips still gets its notes.
void SfxManager::Start() {
    if (lstSoundNotes.empty() && notePaths_.empty()) LoadNotes();
}

bool SfxManager::NotesReady() {
    if (notePaths_.empty()) return true;
    auto& audio = world().system<platform::AudioSystem>();
    if (audio.loading()) return false;
    TakeNotes();
    return true;
}

void SfxManager::TakeNotes() {
    if (notePaths_.empty()) return;
    auto& audio = world().system<platform::AudioSystem>();
    lstSoundNotes.clear();
    lstSoundNotes.reserve(notePaths_.size());
    for (const std::string& path : notePaths_)
        lstSoundNotes.push_back(audio.Load(path));  // waits for one still on its way
    notePaths_.clear();
    platform::StartupTimeline::Mark("note bank");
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
    const std::size_t k = static_cast<std::size_t>(id - kFirstNote);
    return k < lstSoundNotes.size() && lstSoundNotes[k] ? &lstSoundNotes[k] : nullptr;
}

platform::VoiceId SfxManager::PlaySoundNotes(int id) {
    const platform::AudioClipPtr* clip = Note(id);
    return clip && aSource ? aSource->PlayOneShot(*clip) : platform::VoiceId{};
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
