#include "gameplay/game_play_manager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "ads/ads_manager.h"
#include "audio/sfx_manager.h"
#include "data/data_manager.h"
#include "data/player_options.h"
#include "gameplay/play_manager.h"
#include "gameplay/spawn_node.h"
#include "menu/theme_manager.h"
#include "platform/core/services.h"
#include "platform/device/log.h"
#include "platform/input/input.h"
#include "platform/render/renderer.h"
#include "platform/render/shown.h"
#include "platform/render/texture.h"
#include "play_ui/effect_on_game.h"
#include "play_ui/font_number.h"
#include "play_ui/gold_win_down.h"
#include "play_ui/info_ongame.h"
#include "play_ui/play_hint.h"
#include "play_ui/scene_continues.h"
#include "play_ui/scene_end_game.h"
#include "shell/loader.h"

namespace keyrain {

void GamePlayManager::Awake() {
    RegisterInstance();
    // Room for the longest replay kept, so recording a run never allocates.
    replay.events.reserve(Replay::kMaxEvents);
}

void GamePlayManager::StartReplay() {
    const SpawnNode& spawner = SpawnNode::Get();
    replay.song = idLevel;
    replay.chartHash = ChartHash(spawner.lstTiles);
    replay.seed = spawner.layoutSeed;
    replay.xPosOld = spawner.layoutXPosOld;
    replay.speed = spawner.Speed;
    replay.tapShift = PlayManager::tapShift;
    replay.strict = stats.strict;
    replay.endless = isEndless;
    replay.theme = idTheming;
    replay.events.clear();
    replay.overflowed = false;
    replay.score = replay.stars = replay.taps = replay.misses = replay.maxCombo = replay.laps = 0;
}

void GamePlayManager::RecordPress(ReplayEvent::Kind kind, std::int32_t finger, platform::Vec2 at,
                                  double eventTime) {
    const SpawnNode& spawner = SpawnNode::Get();
    double clock = spawner.runClock;
    if (spawner.isRunNotes && !spawner.isPaused)
        if (const auto* input = world().findSystem<platform::Input>())
            clock += input->SincePreviousFrame(eventTime);
    replay.Add({clock, kind, finger, at.x, at.y});
}

// Halves the top marker's height in whole units and puts the tap line two thirds of that below
// zero: a marker at 960 gives sizeNode 480 and yPosTap 160 - 480 = -320. LOAD_GAMEPLAY runs this
// before its first load, and later songs reuse the result.
void GamePlayManager::MeasureField() {
    sizeNode = static_cast<std::int32_t>(PoinTop->localPosition().y) / 2;
    xScaleUI = UITheme->localScale().x;
    yPosTap = sizeNode / 3 - sizeNode;
    GoldWinDown::Get().Setup(sizeNode);
    LineTap->SetLocalPosition({0, static_cast<float>(yPosTap), 0});
}

void GamePlayManager::LOAD_GAMEPLAY(std::int32_t id) {
    if (!isLoadSingleDone) {
        isLoadSingleDone = true;
        MeasureField();
    }
    if (const DataManager* data = DataManager::TryGet()) PlayManager::tapShift = data->TapShift();
    iCountConvert = 0;
    idLevel = id;
    // Cleared before the routine starts, so what it loads does not meet the last song's counts.
    // stats keeps the last run's numbers until START_GAMEPLAY.
    iNotes = iCombo = iScore = iStar = 0;
    StartRoutine("LoadPlay", LoadPlay());
}

bool GamePlayManager::FailIfNotLoaded() {
    const std::string& error = SpawnNode::Get().loadError();
    if (error.empty()) return false;
    std::string message = "Could not load song " + std::to_string(idLevel);
    // The message names the song by title and singer when the catalogue has the id, and by bare
    // number otherwise, so a bad id is still reported.
    if (const InfoDataLevel* level = DataManager::FindLevel(idLevel))
        message = "Could not load \"" + level->nameLevel + "\" (" + level->singer + ")";
    message += ": " + error;
    platform::Log::Error(message);
    if (onLoadFailed) onLoadFailed(message);
    return true;
}

platform::Routine GamePlayManager::LoadPlay() {
    InfoOngame::Get().LoadData(idLevel);
    EffectOnGame::Get().ResetData();
    SpawnNode::Get().SpawnLevel(idLevel);
    // A chart that cannot be laid out never sets the ready flag: report it
    // instead of waiting for ever.
    if (FailIfNotLoaded()) co_return;
    while (!SpawnNode::isLoadDone)
        co_await platform::NextFrame{};
    GoldWinDown::Get().LoadData();
    while (!GoldWinDown::isLoadDone)
        co_await platform::NextFrame{};
    // The run's taps play the note bank, still loading if the run came straight after launch.
    if (SfxManager* sfx = SfxManager::TryGet())
        while (!sfx->NotesReady())
            co_await platform::NextFrame{};
    SpawnTheme();
    // The theme's pictures decode on loader threads and go up a few a frame, all under the
    // curtain: the frame that reveals the field would otherwise wait for them. Meanwhile the
    // faces open, and the hint's glyphs are drawn, each in a frame of its own.
    const platform::TextureCache* textures = world().services().textures;
    if (textures && textures->settling()) co_await platform::NextFrame{};
    // Under the curtain, so the run's first score or combo opens no font.
    if (auto* renderer = world().findSystem<platform::Renderer>())
        renderer->OpenFaces(world(), gameObject());
    if (textures && textures->settling()) co_await platform::NextFrame{};
    if (PlayHint* hint = PlayHint::TryGet()) hint->ShowReady();
    for (int frame = 0; textures && textures->settling() && frame < kSettleFrames; ++frame)
        co_await platform::NextFrame{};
    Loader::Get().LoadPlayDone();
}

void GamePlayManager::SpawnTheme() {
    // An id outside the list falls back to 0 for this load; the stored choice is not rewritten
    // here.
    std::int32_t id = DataManager::Get().GetItem_Selected();
    if (id < 0 || id >= static_cast<std::int32_t>(lstTheme.size())) {
        platform::Log::Warn("Stored theme " + std::to_string(id) +
                            " does not exist; using theme 0");
        id = 0;
    }
    // With the same theme as last time the object is kept, and just its LoadData below runs again.
    if (id != idTheming) {
        if (Theming) world().Destroy(Theming->gameObject());
        // Before the new theme decodes, so its pictures take the memory the old ones had.
        ReleaseOtherThemes(id);
        platform::GameObject& theme =
            world().Instantiate(lstTheme[static_cast<std::size_t>(id)], UITheme->gameObject());
        theme.transform().SetLocalPosition({0, 0, 0});
        theme.transform().SetLocalScale(1);
        theme.transform().SetSize(UITheme->size());
        Theming = theme.GetComponent<ThemeManager>();
        idTheming = id;
        distanceHand = Theming->distanceHand;
    }
    Theming->LoadData();
}

// Only the theme in use keeps its pictures; the shop's previews stay.
void GamePlayManager::ReleaseOtherThemes(std::int32_t id) {
    platform::TextureCache* textures = world().services().textures;
    if (!textures) return;
    for (std::int32_t t = 0; t < static_cast<std::int32_t>(lstTheme.size()); ++t)
        if (t != id) textures->Release("Art/Theme" + std::to_string(t) + "/", "Preview");
}

void GamePlayManager::START_GAMEPLAY() {
    SfxManager::Get().SFX_Play();
    iNotes = iCombo = iScore = iStar = iCountConvert = 0;
    stats.taps = stats.misses = stats.maxCombo = stats.laps = 0;
    stats.offsets.Clear();
    RestoreSpeed();
    iLaps = lapStars_ = 0;
    // Endless is for a song the player has mastered: once finished with three stars.
    isEndless = replaying ? replaying->endless
                          : PlayerOptions::endlessMode() &&
                                DataManager::Get().GetLevel_BestStar(idLevel) > 2;
    stats.strict = replaying ? replaying->strict : PlayerOptions::strictMode();
    stats.endless = isEndless;
    SpawnNode::Get().runClock = 0;
    StartReplay();
    SpawnNode::Get().isRunNotes = true;
    InfoOngame::Get().Disable();
    PlayManager::isActiveTouch = true;
    if (PlayHint* hint = PlayHint::TryGet()) hint->FirstTap();
    if (AdsManager* ads = AdsManager::TryGet()) ads->Hide_Banner();  // none with adverts off
}

void GamePlayManager::RestartGame() {
    StartRoutine("LoadRestart", LoadRestart());
}

// Reuses the level and theme that LoadPlay set up, so it needs an earlier successful load: Theming
// is used here without a check.
platform::Routine GamePlayManager::LoadRestart() {
    InfoOngame::Get().LoadData(idLevel);
    EffectOnGame::Get().ResetData();
    SpawnNode::Get().Restart();
    while (!SpawnNode::isLoadDone)
        co_await platform::NextFrame{};
    GoldWinDown::Get().LoadData();
    while (!GoldWinDown::isLoadDone)
        co_await platform::NextFrame{};
    Theming->LoadData();
    if (PlayHint* hint = PlayHint::TryGet()) hint->ShowReady();
    Loader::Get().LoadRestartDone();
}

void GamePlayManager::UpNotes() {
    ++iNotes;
    ++stats.taps;
    // Songs of fewer than six tiles have no interval: no background change.
    if (numNoteConvertBG > 0 && iNotes % numNoteConvertBG == 0) {
        // With an interval of 20 the background changes at taps 20, 40, 60, 80 and 100; tap 120
        // makes the count 6 and changes nothing.
        ++iCountConvert;
        if (iCountConvert <= 5 && Theming) Theming->ConvertBG();
    }
}

namespace {
// The score stops at the top of its range rather than wrap negative (and pay negative coins).
std::int32_t AddScore(std::int32_t score, std::int64_t plus) {
    // plus is 64 bits wide, so the sum cannot wrap before it is capped: 2147483640 + 10 gives
    // 2147483647.
    return static_cast<std::int32_t>(
        std::min<std::int64_t>(score + plus, std::numeric_limits<std::int32_t>::max()));
}
}  // namespace

// The bonus comes from the combo before this tap: at combo 25 a value of 3 adds 3 + 2 = 5, and the
// combo then becomes 26. A tap that is not isPer adds its bare value and ends the combo.
void GamePlayManager::UpScore(bool isPer, std::int32_t ivalue) {
    if (isPer) {
        iScore = AddScore(iScore, std::int64_t{ivalue} + iCombo / 10);
        ++iCombo;
    } else {
        iScore = AddScore(iScore, ivalue);
        iCombo = 0;
    }
    if (iCombo > stats.maxCombo) stats.maxCombo = iCombo;
    if (txtScore) txtScore->ShakeScore(iScore);
    if (txtCombo) txtCombo->ShakeCombo(iCombo);
}

// A tile still above its Perfect point was pressed early: the time the column needed to bring
// it there, negative.
void GamePlayManager::TapOffset(float above) {
    const SpawnNode* spawner = SpawnNode::TryGet();
    if (!spawner || spawner->Speed <= 0) return;
    stats.offsets.Add(-1000.0 * static_cast<double>(above) / static_cast<double>(spawner->Speed));
}

void GamePlayManager::UpScorePerPlus() {
    iScore = AddScore(iScore, 5);
    if (txtScore) txtScore->ShakeScore(iScore);
}

void GamePlayManager::UpStar() {
    SfxManager::Get().SFX_StarLine();
    // The next lap is seated after the spawner has finished counting this one's last tile.
    if (iLaps > 0) {  // the run has its three stars: a lap's stars only light the bar
        if (++lapStars_ == 3) Invoke("NextLap", 0, [this] { NextLap(); });
        return;
    }
    ++iStar;
    if (iStar != 3) return;
    if (isEndless)
        Invoke("NextLap", 0, [this] { NextLap(); });
    else
        Invoke("EndNoteWin", 1.0f, [this] { EndNoteWin(); });
}

void GamePlayManager::NextLap() {
    SpawnNode& spawner = SpawnNode::Get();
    if (iLaps == 0) lapBaseSpeed_ = spawner.Speed;
    ++iLaps;
    stats.laps = iLaps;
    lapStars_ = 0;
    const double factor = std::min(std::pow(double{kLapSpeedUp}, iLaps), double{kLapSpeedCap});
    spawner.Speed = static_cast<float>(lapBaseSpeed_ * factor);
    spawner.Restart();  // the same tiles from the top; the column keeps moving
    EffectOnGame::Get().ResetData();
}

void GamePlayManager::RestoreSpeed() {
    if (lapBaseSpeed_ <= 0) return;
    SpawnNode::Get().Speed = lapBaseSpeed_;
    lapBaseSpeed_ = 0;
}

void GamePlayManager::EndNoteWin() {
    SpawnNode::Get().isRunNotes = false;
    // A replay playing back earns no gold rain: its coins would be paid for watching.
    if (replaying || DataManager::Get().GetLevel_BestStar(idLevel) > 2) {
        ShowEndGame_Scene();
    } else {
        ConvertTheme();
        GoldWinDown::Get().ShowBonusMode();
    }
}

void GamePlayManager::ConvertTheme() {
    if (Theming) Theming->ConvertBG();
    if (txtScore) txtScore->Reset();
}

void GamePlayManager::LoseContinues() {
    ++stats.misses;
    if (Continues) Continues->SetActive(true);
    SceneContinues::Get().Show();
}

void GamePlayManager::ShowEndGame_Ads() {
    replay.Add({SpawnNode::Get().runClock, ReplayEvent::Kind::Decline, 0, 0, 0});
    ++iCountAds;
    // Every other decline goes through an interstitial; with adverts off, straight on.
    AdsManager* ads = AdsManager::TryGet();
    if (iCountAds % 2 != 0 || !ads)
        ShowEndGame_Scene();
    else
        ads->ShowAd_EndGame();
}

void GamePlayManager::ShowEndGame_Scene() {
    replay.score = iScore;
    replay.stars = iStar;
    replay.taps = stats.taps;
    replay.misses = stats.misses;
    replay.maxCombo = stats.maxCombo;
    replay.laps = stats.laps;
    if (EndGame) EndGame->SetActive(true);
    SceneEndGame::Get().ShowEndGame(idLevel, iScore, iStar);
}

void GamePlayManager::AbandonRun() {
    CancelInvoke("EndNoteWin");
    CancelInvoke("NextLap");
    SpawnNode& spawner = SpawnNode::Get();
    spawner.CancelInvoke("PressLose");
    spawner.isRunNotes = false;
    spawner.isPaused = false;
    spawner.DropDueNotes();
    PlayManager::isActiveTouch = false;
    PlayManager::Get().ReleaseAll();
    if (PlayHint* hint = PlayHint::TryGet()) hint->HideAll();
    ResetDataGamePlay();
}

void GamePlayManager::ResetDataGamePlay() {
    iCountConvert = iNotes = iCombo = iScore = iStar = 0;
    RestoreSpeed();
    iLaps = lapStars_ = 0;
    if (txtScore) txtScore->Reset();
}

// --- What the play display reads and stops -----------------------------------

bool GamePlayManager::isOfferOrResultsShown() const {
    return platform::Shown(Continues) || platform::Shown(EndGame);
}

void GamePlayManager::ContinueRun() {
    replay.Add({SpawnNode::Get().runClock, ReplayEvent::Kind::Continue, 0, 0, 0});
    SpawnNode::Get().Continues();
}

bool GamePlayManager::isColumnMoving() const {
    return SpawnNode::Get().isRunNotes;
}

void GamePlayManager::PauseColumn(bool paused) {
    SpawnNode::Get().SetPaused(paused);
}

bool GamePlayManager::isTouchOn() const {
    return PlayManager::isActiveTouch;
}

void GamePlayManager::SetTouchOn(bool on) {
    PlayManager::isActiveTouch = on;
}

void GamePlayManager::ReleaseAll() {
    PlayManager::Get().ReleaseAll();
}

}  // namespace keyrain
