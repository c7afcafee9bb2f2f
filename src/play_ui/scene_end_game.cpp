#include "play_ui/scene_end_game.h"

#include <string>

#include "audio/sfx_manager.h"
#include "data/data_manager.h"
#include "gameplay/game_play_manager.h"
#include "platform/render/label.h"
#include "shell/loader.h"

namespace keyrain {

void SceneEndGame::ShowEndGame(std::int32_t id, std::int32_t iScore, std::int32_t iStar) {
    idLevel = id;
    gameObject().SetActive(true);
    if (SfxManager::instance) SfxManager::instance->SFX_EndGame();
    DataManager& data = *DataManager::instance;
    if (const InfoDataLevel* level = DataManager::FindLevel(idLevel); txtNameSong && level)
        txtNameSong->SetText(level->nameLevel);
    data.SetLevel_CheckHightScore(idLevel, iStar, iScore);
    if (txtHightScore)
        txtHightScore->SetText("Highest Score | " +
                               std::to_string(data.GetLevel_HightScore(idLevel)));
    if (txtScore_EG) txtScore_EG->SetText(std::to_string(iScore));
    if (txtStars) txtStars->SetText("<sprite=" + std::to_string(iStar) + ">");
    iGoldPlus = iScore / 100 + 10 * iStar;
    if (txtGoldPlus) txtGoldPlus->SetText("<sprite=0>+" + std::to_string(iGoldPlus));
    data.SetDataEndGame(idLevel, iStar, iGoldPlus);
    GamePlayManager::instance->ResetDataGamePlay();
    if (onShown) onShown(idLevel, iScore, iStar);
}

void SceneEndGame::Replay_Click() {
    if (SfxManager::instance) SfxManager::instance->SFX_Play();
    GamePlayManager::instance->RestartGame();
    if (Loader::instance) Loader::instance->RestartGame();
}

void SceneEndGame::Next_Click() {
    if (SfxManager::instance) SfxManager::instance->SFX_Play();
    const auto songs = static_cast<std::int32_t>(DataManager::listLevels.size());
    if (Loader::instance && songs > 0) Loader::instance->LoadToPlay_EG((idLevel + 1) % songs);
}

void SceneEndGame::ResetEndGame() {
    if (txtScore_EG) txtScore_EG->SetText("0");
    if (txtGoldPlus) txtGoldPlus->SetText("0");
    gameObject().SetActive(false);
}

}  // namespace keyrain
