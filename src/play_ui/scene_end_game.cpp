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
    SfxManager::Get().SFX_EndGame();
    DataManager& data = DataManager::Get();
    if (const InfoDataLevel* level = DataManager::FindLevel(idLevel); txtNameSong && level)
        txtNameSong->SetText(level->nameLevel);
    iGoldPlus = iScore / 100 + 10 * iStar;
    data.SaveRun(idLevel, iStar, iScore, iGoldPlus);  // one transaction
    if (txtHightScore)
        txtHightScore->SetText("Highest Score | " +
                               std::to_string(data.GetLevel_HightScore(idLevel)));
    if (txtScore_EG) txtScore_EG->SetText(std::to_string(iScore));
    if (txtStars) txtStars->SetText("<sprite=" + std::to_string(iStar) + ">");
    if (txtGoldPlus) txtGoldPlus->SetText("<sprite=0>+" + std::to_string(iGoldPlus));
    GamePlayManager::Get().ResetDataGamePlay();
    if (onShown) onShown(idLevel, iScore, iStar);
}

void SceneEndGame::Replay_Click() {
    SfxManager::Get().SFX_Play();
    // The loader restarts the run once the screen is covered and this panel closed.
    Loader::Get().RestartGame();
}

void SceneEndGame::Next_Click() {
    SfxManager::Get().SFX_Play();
    const auto songs = static_cast<std::int32_t>(DataManager::listLevels.size());
    if (songs > 0) Loader::Get().LoadToPlay_EG((idLevel + 1) % songs);
}

void SceneEndGame::Home_Click() {
    SfxManager::Get().SFX_Click();
    Loader::Get().EndGame_BackMenu();
}

void SceneEndGame::ResetEndGame() {
    if (txtScore_EG) txtScore_EG->SetText("0");
    if (txtGoldPlus) txtGoldPlus->SetText("0");
    gameObject().SetActive(false);
}

}  // namespace keyrain
