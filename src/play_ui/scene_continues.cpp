#include "play_ui/scene_continues.h"

#include <string>

#include "ads/ad_manager.h"
#include "audio/sfx_manager.h"
#include "gameplay/game_play_manager.h"
#include "gameplay/spawn_node.h"
#include "platform/render/graphic_channels.h"
#include "platform/render/image.h"
#include "platform/render/label.h"

namespace keyrain {

void SceneContinues::Start() {
    const float s = static_cast<float>(GamePlayManager::instance->sizeNode);
    const float frameHeight = s + 15;
    rectButton->SetSize({195, frameHeight});
    rectColorButton->SetSize({180, s});
    rectButton->SetAnchoredY(-frameHeight / 2);
    rectNothank->SetAnchoredY(-frameHeight / 2 - 50);
}

void SceneContinues::Show() {
    rectNothank->gameObject().SetActive(false);
    gameObject().SetActive(true);
    if (AdManager::instance) AdManager::instance->Show_Banner();
    world()
        .system<platform::Tweens>()
        .To(BarContinues->gameObject(), platform::graphic_channel::FillAmount(*BarContinues), 0.f,
            3.f)
        .From(1.f)
        .SetEase(platform::Ease::Linear);
    StartRoutine("CountDown", CountDown());
}

platform::Routine SceneContinues::CountDown() {
    for (countdown = 3; countdown >= 0; --countdown) {
        if (txtCountCont) txtCountCont->SetText(std::to_string(countdown));
        if (countdown > 0)
            SfxManager::instance->SFX_CountStart();
        else
            SfxManager::instance->SFX_CountEnd();
        if (countdown == 2) rectNothank->gameObject().SetActive(true);
        co_await platform::WaitSeconds{1.f};
    }
    countdown = 0;
}

void SceneContinues::ButtonAds_Click() {
    SfxManager::instance->SFX_Click();
    if (AdManager::instance) AdManager::instance->Hide_Banner();
    if (AdManager::instance) AdManager::instance->ShowAd_Continues();
}

void SceneContinues::AdsDone_Reward() {
    SfxManager::instance->SFX_Receive();
    SpawnNode::instance->Continues();
    Close();
}

void SceneContinues::ButtonClose_Click() {
    SfxManager::instance->SFX_Click();
    if (AdManager::instance) AdManager::instance->Hide_Banner();
    GamePlayManager::instance->ShowEndGame_Ads();
    Close();
}

void SceneContinues::Close() {
    StopRoutine("CountDown");
    world().system<platform::Tweens>().Kill(BarContinues->gameObject(), false);
    rectNothank->gameObject().SetActive(false);
    gameObject().SetActive(false);
}

}  // namespace keyrain
