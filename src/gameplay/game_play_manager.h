// The play run: measures the field once, loads a song (or reloads it for a
// restart), starts the run, keeps score, combo and stars, changes the
// background as the run advances, and ends the run through the gold rain, the
// continue offer or straight to the results. The play display reaches it as
// its PlayRun.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/inplace_function.h"
#include "platform/core/world.h"
#include "play_ui/play_run.h"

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
    } stats;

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
    void UpScorePerPlus();
    void UpStar();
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
    bool isOfferOrResultsShown() const override;
    void ContinueRun() override;
    bool isColumnMoving() const override;
    void PauseColumn(bool paused) override;
    bool isTouchOn() const override;
    void SetTouchOn(bool on) override;
    void ReleaseAll() override;

protected:
    void Awake() override { RegisterInstance(); }

private:
    void MeasureField();
    bool FailIfNotLoaded();
};

}  // namespace keyrain
