// The one place that plays short sounds: every effect and every piano note is
// an overlapping one-shot on one source, so the effects switch silences both.
#pragma once

#include <array>
#include <bitset>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/behaviour.h"

namespace keyrain {

class SfxManager : public platform::Behaviour, public platform::Singleton<SfxManager> {
public:
    platform::AudioSource* aSource = nullptr;
    platform::AudioClipPtr Click, ClickMenu, ClickPage, ClickPlay, ClickItem, Unlock, GoldUp,
        GoldNot, GoldShow, WinClap, CoinNote, Fail, Receive, StarEnd, ScoreUp, StarLine, EndGame,
        CountStart, CountEnd, clipCountScore;
    std::vector<platform::AudioClipPtr> lstClipStarEG;      // one per results star, 0..2
    static constexpr int kFirstNote = 21, kLastNote = 107;  // the note bank's range
    std::vector<platform::AudioClipPtr>
        lstSoundNotes;  // index k holds note k + kFirstNote (or null)
    static inline bool isOn = true;

    // Loads the effect clips from their resources "Sfx/<Name>" (the scene's
    // assignment of clips); absent clips stay empty and play nothing.
    void LoadClips();

    void SFX_Click() { Play(Click); }
    void SFX_ClickPage() { Play(ClickPage); }
    void SFX_Click_Status() { Play(ClickMenu); }
    void SFX_Play() { Play(ClickPlay); }
    void SFX_ClickItem() { Play(ClickItem); }
    void SFX_ClickShop() { Play(ClickItem); }
    void SFX_Unlock() { Play(Unlock); }
    void SFX_GoldNot() { Play(GoldNot); }
    void SFX_GoldShow() { Play(GoldShow); }
    void SFX_GoldUp() { Play(GoldUp); }
    void SFX_WinClap() { Play(WinClap); }
    void SFX_NoteCoin() { Play(CoinNote); }
    void SFX_Fail() { Play(Fail); }
    void SFX_Receive() { Play(Receive); }
    void SFX_StarLine() { Play(StarLine); }
    void SFX_EndGame() { Play(EndGame); }
    void SFX_CountStart() { Play(CountStart); }
    void SFX_CountEnd() { Play(CountEnd); }
    void SFX_StarEnd() { Play(StarEnd); }
    void SFX_ScoreUp() { Play(ScoreUp); }
    void SFX_StarEG(int id);
    void SFX_CountScore(float time);
    // Ends a score-tick loop early (the results screen was left).
    void StopCountScore() { StopRoutine("CountScore"); }
    // Plays note `id` for a press at `pressTime` (SteadySeconds): on a device
    // that schedules voices, at the sample of that moment (see
    // AudioBackend::PlayAt), else now. 0: now. The voice, for notes to follow it.
    platform::VoiceId PlaySoundNotes(int id, double pressTime = 0);
    // Plays note `id` `delay` seconds after the voice `after` starts, to the
    // sample on a device that schedules voices (a tile's delayed notes).
    platform::VoiceId PlaySoundNotes(int id, platform::VoiceId after, float delay);
    // Keeps the notes in `keys` (by note number) loaded and lets the others go:
    // a run holds only its chart's notes, loaded before it starts so a tap
    // never loads. A note outside them still plays, loaded at its first play.
    void UseNotes(const std::bitset<128>& keys);
    // Whether the notes UseNotes asked for are in (they decode on loader threads).
    bool NotesReady();
    // Silences a note of PlaySoundNotes that has not sounded yet.
    void CancelNote(platform::VoiceId note);
    void SFXSettingClick();
    bool isSetSFX();

protected:
    void Awake() override;

private:
    // The notes still on their way into lstSoundNotes, waiting for them.
    void TakeNotes();
    void Play(const platform::AudioClipPtr& clip);
    const platform::AudioClipPtr* Note(int id);
    platform::Routine CountScore(int ticks);

    std::vector<int> pendingKeys_;           // asked for by UseNotes, still loading
    std::vector<std::string> pendingPaths_;  // their resource paths, in the same order
};

}  // namespace keyrain
