#include "ads/ad_manager.h"

#include "gameplay/game_play_manager.h"
#include "play_ui/scene_continues.h"

namespace keyrain {

// Rewards and closings arrive on a later frame, as they would from the network.
void AdManager::ShowAd_Continues() {
    Invoke("Reward", 0.f, [] { SceneContinues::Get().AdsDone_Reward(); });
}

void AdManager::ShowAd_EndGame() {
    Invoke("EndGame", 0.f, [] { GamePlayManager::Get().ShowEndGame_Scene(); });
}

}  // namespace keyrain
