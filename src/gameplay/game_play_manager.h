// The play run: measures the field once, loads a song (or reloads it for a
// restart), starts the run, keeps score, combo and stars, changes the
// background as the run advances, and ends the run through the gold rain, the
// continue offer or straight to the results. The play display reaches it as
// its PlayRun.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gameplay/replay.h"
#include "platform/core/behaviour.h"
#include "platform/core/inplace_function.h"
#include "platform/core/world.h"
#include "play_ui/play_run.h"
#include "play_ui/tap_offsets.h"

namespace keyrain {

class FontNumber;
class ThemeManager;

class GamePlayManager final : public platform::Behaviour,
                              public platform::Singleton<GamePlayManager>,
                              public PlayRun {
public:
    platform::GameObject* Continues = nullptr;
    platform::GameObject* EndGame = nullptr;
    platform::Transform* UITheme = nullptr;
    platform::Transform* PoinTop = nullptr;
    platform::Transform* LineTap = nullptr;
    FontNumber* txtScore = nullptr;
    FontNumber* txtCombo = nullptr;
    std::vector<platform::ObjectTemplate> lstTheme;
    ThemeManager* Theming = nullptr;
    std::int32_t idLevel = 0;
    std::int32_t iNotes = 0;
    std::int32_t iCombo = 0;
    std::int32_t iScore = 0;
    std::int32_t iStar = 0;
    std::int32_t idTheming = -99;
    std::int32_t iCountConvert = 0;
    std::int32_t sizeNode = 0;
    float xScaleUI = 1;
    std::int32_t distanceHand = 0;
    std::int32_t yPosTap = 0;
    std::int32_t numNoteConvertBG = 0;
    bool isLoadSingleDone = false;
    std::int32_t iCountAds = 1;

    // What the run did, for reports: taps on tiles, misses and the best combo
    // (kept until the next run starts, unlike the counters above).
    struct RunStats {
        std::int32_t taps = 0;
        std::int32_t misses = 0;
        std::int32_t maxCombo = 0;
        TapOffsets offsets;     // every rated press's ms from its Perfect point
        std::int32_t laps = 0;  // endless laps finished
        bool strict = false;    // the modes the run was played in
        bool endless = false;
    } stats;

    // Endless mode: each lap after the song's end is this much faster than the one before,
    // up to kLapSpeedCap times the run's first speed.
    static constexpr float kLapSpeedUp = 1.1f;
    static constexpr float kLapSpeedCap = 2.0f;
    bool isEndless = false;  // this run goes on after its third star
    // The run as a replay: set up as it starts, every press and release added as it comes,
    // its outcome as the results open (kept until the next run starts).
    Replay replay;
    // A replay playing back: its modes, not the player's, for the runs it plays.
    const Replay* replaying = nullptr;
    // What the recorded replay records: a press or release at the world point, at the run's
    // clock (`eventTime` places it within the frame, 0 for unknown).
    void RecordPress(ReplayEvent::Kind kind, std::int32_t finger, platform::Vec2 at,
                     double eventTime);
    std::int32_t iLaps = 0;  // laps finished in this run

    // Told when a song cannot be loaded (missing or broken chart): the run
    // never starts, stored progress is untouched. The shell shows the message.
    platform::InplaceFunction<void(const std::string& message)> onLoadFailed;

    void LOAD_GAMEPLAY(std::int32_t idLevel);
    // The longest LoadPlay waits for the theme's pictures before it reveals the field anyway.
    static constexpr int kSettleFrames = 60;
    platform::Routine LoadPlay();
    void START_GAMEPLAY();
    void SpawnTheme();
    void ReleaseOtherThemes(std::int32_t id);
    void RestartGame();
    platform::Routine LoadRestart();
    void UpNotes();
    void UpScore(bool isPer, std::int32_t ivalue) override;
    void TapOffset(float above) override;
    const TapOffsets& Offsets() const override { return stats.offsets; }
    void UpScorePerPlus();
    void UpStar();
    // Endless mode: the song starts again at once, faster.
    void NextLap();
    void EndNoteWin();
    void ConvertTheme();
    void LoseContinues();
    void ShowEndGame_Ads() override;
    void ShowEndGame_Scene() override;
    void ResetDataGamePlay() override;
    // Leaves a run that did not end (Home from the pause): the column stops,
    // fingers are let go, nothing is stored.
    void AbandonRun();

    // What the play display reads and stops of the run (the rest of PlayRun is above).
    std::int32_t TileSize() const override { return sizeNode; }
    std::int32_t TapLineY() const override { return yPosTap; }
    const ThemeManager* Theme() const override { return Theming; }
    std::int32_t StarsWon() const override { return iStar; }
    std::int32_t LapsWon() const override { return iLaps; }
    bool isReplaying() const override { return replaying != nullptr; }
    bool isOfferOrResultsShown() const override;
    void ContinueRun() override;
    bool isColumnMoving() const override;
    void PauseColumn(bool paused) override;
    bool isTouchOn() const override;
    void SetTouchOn(bool on) override;
    void ReleaseAll() override;

protected:
    void Awake() override;

private:
    void MeasureField();
    void StartReplay();
    // Back to the speed the run started at, after endless laps sped it up.
    void RestoreSpeed();

    float lapBaseSpeed_ = 0;     // the speed before the first lap; 0 while no lap ran
    std::int32_t lapStars_ = 0;  // stars of the lap under way, after the first
    bool FailIfNotLoaded();
};

}  // namespace keyrain
