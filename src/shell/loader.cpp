#include "shell/loader.h"

#include <string>

#include "data/data_manager.h"
#include "gameplay/game_play_manager.h"
#include "platform/render/graphic_channels.h"
#include "platform/render/image.h"
#include "platform/render/label.h"
#include "play_ui/scene_end_game.h"

namespace keyrain {

void Loader::LoadToPlay(std::int32_t idLevel) {
    lstIDPlay.clear();
    lstIDPlay.push_back(idLevel);
    Cover(idLevel);
}

void Loader::LoadToPlay_EG(std::int32_t idLevel) {
    lstIDPlay.push_back(idLevel);
    Cover(idLevel);
    SceneEndGame::Get().ResetEndGame();
}

void Loader::Cover(std::int32_t idLevel) {
    gameObject().SetActive(true);
    if (imgLoader) imgLoader->SetAlpha(1);
    if (GAMEPLAY) GAMEPLAY->SetActive(true);
    if (const InfoDataLevel* level = DataManager::FindLevel(idLevel)) {
        if (txtNameSong) txtNameSong->SetText(level->nameLevel);
        if (txtSingle) txtSingle->SetText(level->singer);
    }
    GamePlayManager::Get().LOAD_GAMEPLAY(idLevel);
}

void Loader::SetLoader(float percent) {
    const float q = percent * 0.8f;
    if (BarLoading) BarLoading->SetFillAmount(q);
    if (txtLoading)
        txtLoading->SetText("Loading: " + std::to_string(static_cast<int>(q * 100.f)) + "%");
}

void Loader::LoadPlayDone() {
    if (BarLoading) BarLoading->SetFillAmount(1);
    if (txtLoading) txtLoading->SetText("Complete!");
    Uncover(0.25f);
}

void Loader::RestartGame() {
    gameObject().SetActive(true);
    if (imgLoader) imgLoader->SetAlpha(1);
}

void Loader::LoadRestartDone() {
    Uncover(0.25f);
}

void Loader::Uncover(float seconds) {
    if (!imgLoader) {
        gameObject().SetActive(false);
        return;
    }
    world()
        .system<platform::Tweens>()
        .To(imgLoader->gameObject(), platform::graphic_channel::Alpha(*imgLoader), 0.f, seconds)
        .SetEase(platform::Ease::Linear)
        .OnComplete([this] { gameObject().SetActive(false); });
}

}  // namespace keyrain
