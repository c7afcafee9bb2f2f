/*
 * Runs the offer to continue after a miss, from its opening to one of two exits. Show dresses the
 * button in the current theme, starts the bar and launches the CountDown routine beside it.
 * AdsDone_Reward resumes the run and ButtonClose_Click ends it; both finish in Close, which stops
 * the routine and the bar. The run must be linked before Start or Show, since both reach it at
 * once.
 */
#include "play_ui/scene_continues.h"

#include <string>

#include "ads/ads_manager.h"
#include "audio/sfx_manager.h"
#include "chart/tile_layout.h"
#include "data/player_options.h"
#include "menu/theme_manager.h"
#include "platform/render/graphic_channels.h"
#include "platform/render/image.h"
#include "platform/render/label.h"
#include "play_ui/play_hint.h"
#include "play_ui/play_run.h"

namespace keyrain {

void SceneContinues::Start() {
    const float s = static_cast<float>(Linked(run).TileSize());
    // The frame is 15 units taller than the tile. A tile of 225 gives a frame of 240, placed at
    // -120, with the decline button at -170.
    const float frameHeight = s + 15;
    rectButton->SetSize({195, frameHeight});
    rectColorButton->SetSize({kLaneWidth, s});
    rectButton->SetAnchoredY(-frameHeight / 2);
    rectNothank->SetAnchoredY(-frameHeight / 2 - 50);
}

void SceneContinues::Show() {
    // The offer's key wears the theme in use (the others' pictures are released), and its
    // count the theme's ink for that picture.
    if (const ThemeManager* theme = Linked(run).Theme()) {
        if (auto* face = rectColorButton->gameObject().GetComponent<platform::Image>())
            face->SetSprite(theme->lstNote[0]);
        if (txtCountCont) txtCountCont->SetColor(theme->inkOnTile);
    }
    rectNothank->gameObject().SetActive(false);
    gameObject().SetActive(true);
    if (AdsManager* ads = AdsManager::TryGet()) ads->Show_Banner();  // none with adverts off
    // The bar empties in three seconds, just as the count reaches 0.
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
            SfxManager::Get().SFX_CountStart();
        else
            SfxManager::Get().SFX_CountEnd();
        // The count reaches 2 after one second, which is when declining becomes possible.
        if (countdown == 2) rectNothank->gameObject().SetActive(true);
        co_await platform::WaitSeconds{1.f};
    }
    // The loop leaves the field at -1; this puts it back to the last number shown.
    countdown = 0;
}

void SceneContinues::ButtonAds_Click() {
    SfxManager::Get().SFX_Click();
    // With adverts off there is no advert to watch, so no reward: the offer stays.
    if (AdsManager* ads = AdsManager::TryGet()) {
        ads->Hide_Banner();
        // Asking for the advert does not close the offer; AdsDone_Reward does that once the reward
        // is granted.
        ads->ShowAd_Continues();
    }
}

void SceneContinues::AdsDone_Reward() {
    SfxManager::Get().SFX_Receive();
    // The run goes first because it leaves the column standing; PlayHint drops the go-on line as
    // soon as it sees the column moving.
    Linked(run).ContinueRun();
    if (PlayHint* hint = PlayHint::TryGet()) hint->ShowGoOn();
    Close();
}

void SceneContinues::ButtonClose_Click() {
    SfxManager::Get().SFX_Click();
    if (AdsManager* ads = AdsManager::TryGet()) ads->Hide_Banner();
    Linked(run).ShowEndGame_Ads();
    Close();
}

void SceneContinues::BackTooEarly() {
    if (ReducedMotion()) {  // nothing moves: the tick says it was heard
        SfxManager::Get().SFX_Click();
        return;
    }
    if (!txtCountCont) return;
    platform::GameObject& count = txtCountCont->gameObject();
    auto& tweens = world().system<platform::Tweens>();
    // Ends a punch still under way, so that quick repeated presses do not build on a half-scaled
    // label.
    tweens.Kill(count, true);
    tweens.PunchScale(count, {0.3f, 0.3f, 0}, 0.3f, 8, 1.f);
}

void SceneContinues::Close() {
    // The name must match the one given to StartRoutine in Show, or the count would go on ticking
    // after the offer closed.
    StopRoutine("CountDown");
    world().system<platform::Tweens>().Kill(BarContinues->gameObject(), false);
    rectNothank->gameObject().SetActive(false);
    gameObject().SetActive(false);
}

}  // namespace keyrain
