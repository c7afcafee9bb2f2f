#include "gameplay/game_play_manager.h"

#include <algorithm>
#include <limits>
#include <string>

#include "ads/ads_manager.h"
#include "audio/sfx_manager.h"
#include "data/data_manager.h"
#include "gameplay/play_manager.h"
#include "gameplay/spawn_node.h"
#include "menu/theme_manager.h"
#include "platform/core/services.h"
#include "platform/device/log.h"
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
    iNotes = iCombo = iScore = iStar = 0;
    StartRoutine("LoadPlay", LoadPlay());
}

bool GamePlayManager::FailIfNotLoaded() {
    const std::string& error = SpawnNode::Get().loadError();
    if (error.empty()) return false;
    std::string message = "Could not load song " + std::to_string(idLevel);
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
    std::int32_t id = DataManager::Get().GetItem_Selected();
    if (id < 0 || id >= static_cast<std::int32_t>(lstTheme.size())) {
        platform::Log::Warn("Stored theme " + std::to_string(id) +
                            " does not exist; using theme 0");
        id = 0;
    }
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
    stats = {};
    SpawnNode::Get().isRunNotes = true;
    InfoOngame::Get().Disable();
    PlayManager::isActiveTouch = true;
    if (PlayHint* hint = PlayHint::TryGet()) hint->FirstTap();
    if (AdsManager* ads = AdsManager::TryGet()) ads->Hide_Banner();  // none with adverts off
}

void GamePlayManager::RestartGame() {
    StartRoutine("LoadRestart", LoadRestart());
}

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
        ++iCountConvert;
        if (iCountConvert <= 5 && Theming) Theming->ConvertBG();
    }
}

namespace {
// The score stops at the top of its range rather than wrap negative (and pay negative coins).
std::int32_t AddScore(std::int32_t score, std::int64_t plus) {
    return static_cast<std::int32_t>(
        std::min<std::int64_t>(score + plus, std::numeric_limits<std::int32_t>::max()));
}
}  // namespace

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

void GamePlayManager::UpScorePerPlus() {
    iScore = AddScore(iScore, 5);
    if (txtScore) txtScore->ShakeScore(iScore);
}

void GamePlayManager::UpStar() {
    ++iStar;
    SfxManager::Get().SFX_StarLine();
    if (iStar == 3) Invoke("EndNoteWin", 1.0f, [this] { EndNoteWin(); });
}

void GamePlayManager::EndNoteWin() {
    SpawnNode::Get().isRunNotes = false;
    if (DataManager::Get().GetLevel_BestStar(idLevel) > 2) {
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
    ++iCountAds;
    // Every other decline goes through an interstitial; with adverts off, straight on.
    AdsManager* ads = AdsManager::TryGet();
    if (iCountAds % 2 != 0 || !ads)
        ShowEndGame_Scene();
    else
        ads->ShowAd_EndGame();
}

void GamePlayManager::ShowEndGame_Scene() {
    if (EndGame) EndGame->SetActive(true);
    SceneEndGame::Get().ShowEndGame(idLevel, iScore, iStar);
}

void GamePlayManager::AbandonRun() {
    CancelInvoke("EndNoteWin");
    SpawnNode& spawner = SpawnNode::Get();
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
    if (txtScore) txtScore->Reset();
}

// --- What the play display reads and stops -----------------------------------

bool GamePlayManager::isOfferOrResultsShown() const {
    return platform::Shown(Continues) || platform::Shown(EndGame);
}

void GamePlayManager::ContinueRun() {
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
