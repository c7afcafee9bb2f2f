#include "ads/ads_manager.h"

#include "gameplay/game_play_manager.h"
#include "menu/info_level.h"
#include "menu/popup_ads_gold.h"
#include "menu/shop_manager.h"
#include "play_ui/scene_continues.h"
#include "shell/load_open.h"

namespace keyrain {

void AdsManager::LoadData() {
    isLoadDone = false;
    StartRoutine("RequestAll", RequestAll());
}

platform::Routine AdsManager::RequestAll() {
    for (int format = 0; format < 3; ++format) {
        co_await platform::WaitSeconds{0.05f};
        if (LOADOPEN* open = LOADOPEN::TryGet()) open->SetLoader(10);
    }
    isLoadDone = true;
}

// Rewards and closings arrive on a later frame, as they would from the network.
void AdsManager::ShowAd_Continues() {
    Invoke("Reward", 0.f, [] { SceneContinues::Get().AdsDone_Reward(); });
}

void AdsManager::ShowAd_CoinTop() {
    Invoke("CoinTop", 0.f, [this] {
        if (AdsCoinTop) AdsCoinTop->AdsDone_CoinTop();
    });
}

void AdsManager::ShowAd_Item() {
    const ShopManager* shop = ShopManager::TryGet();
    if (!shop || !shop->itemChoose) return;  // nothing chosen: nothing to pay for
    const std::int32_t idItem = shop->itemChoose->id;
    Invoke("Item", 0.f, [idItem] {
        if (ShopManager* s = ShopManager::TryGet()) s->UnlockItem(idItem);
    });
}

void AdsManager::ShowAd_Level(InfoLevel& infoLV) {
    RewardLevel(infoLV, &InfoLevel::AdsDone_Unlock);
}

void AdsManager::ShowAd_Level_EG(InfoLevel& infoLV) {
    RewardLevel(infoLV, &InfoLevel::AdsDone_Unlock_EG);
}

void AdsManager::RewardLevel(InfoLevel& infoLV, void (InfoLevel::*done)(std::int32_t)) {
    const platform::ObjectHandle row = infoLV.gameObject().handle();
    const std::int32_t idLevel = infoLV.idLevel;
    Invoke("RewardLevel", 0.f, [this, row, idLevel, done] {
        if (platform::GameObject* o = world().Resolve(row))
            if (auto* info = o->GetComponent<InfoLevel>()) (info->*done)(idLevel);
    });
}

void AdsManager::ShowAd_EndGame() {
    Invoke("EndGame", 0.f, [] { GamePlayManager::Get().ShowEndGame_Scene(); });
}

}  // namespace keyrain
