/*
 * Takes the game through start-up in one coroutine: adverts, catalogue, menu, then note bank and
 * pictures, with each polling wait capped at kWaitFrames frames. Finished stages add to
 * TotalPercent, from which SetLoader sets the bar, the marker and the label. barTween_ is both
 * what the player sees move and what the coroutine polls to know that a movement is over. At the
 * end Loader starts to uncover its curtain, and this screen's objects are destroyed.
 */
#include "shell/load_open.h"

#include <cmath>
#include <string>

#include "audio/music_manager.h"
#include "audio/sfx_manager.h"
#include "data/data_manager.h"
#include "platform/render/graphic.h"
#include "platform/render/graphic_channels.h"
#include "platform/render/image.h"
#include "platform/render/label.h"
#include "platform/render/texture.h"
#include "shell/loader.h"
#include "shell/message_box.h"

namespace keyrain {

namespace {

constexpr float kStepSeconds = 0.2f;
constexpr float kBeforeFill = 0.5f;
constexpr float kFillSeconds = 1.f;
constexpr float kFadeSeconds = 0.5f;

}  // namespace

platform::Routine LoadOpenGame::Boot() {
    // At this rate the 600 frames of kWaitFrames come to about ten seconds, so changing it changes
    // how long each start-up wait can last.
    world().SetTargetFrameRate(60);
    co_await platform::WaitSeconds{0.2f};
    if (GamePlay) GamePlay->SetActive(true);
    world().Destroy(gameObject());
}

// Bar and marker run as two linear tweens of equal length, which keeps them level with each other
// all the way.
void LOADOPEN::AnimateBar(float fill, float carX, float seconds) {
    auto& tweens = world().system<platform::Tweens>();
    if (BarLoadOnGame) {
        // A step may be asked for while the last one still runs; without the kill two tweens would
        // pull on the same fill.
        tweens.Kill(BarLoadOnGame->gameObject());
        barTween_ = tweens
                        .To(BarLoadOnGame->gameObject(),
                            platform::graphic_channel::FillAmount(*BarLoadOnGame), fill, seconds)
                        .SetEase(platform::Ease::Linear);
    }
    if (CarLoad) {
        tweens.Kill(CarLoad->gameObject());
        tweens.LocalMoveX(CarLoad->gameObject(), carX, seconds).SetEase(platform::Ease::Linear);
    }
}

void LOADOPEN::SetLoader(std::int32_t percentPlus) {
    TotalPercent += percentPlus;
    const float v = static_cast<float>(TotalPercent) / 100.f;
    // With a travel of 400, a total of 10 gives v = 0.1 and puts the marker at 40 - 200 = -160; a
    // total of 100 would put it at 200.
    AnimateBar(v, v * static_cast<float>(xSizeLineCar) - static_cast<float>(xSizeLineCar / 2),
               kStepSeconds);
    // The label jumps to the target at once; ShowFill is what makes it follow the moving bar.
    if (txtLoading) txtLoading->SetText(LoadingPercent("Loading: ", v));
}

void LOADOPEN::ShowFill() {
    if (txtLoading && BarLoadOnGame)
        txtLoading->SetText(LoadingPercent("Loading ", BarLoadOnGame->fillAmount()));
}

platform::Routine LOADOPEN::Loading() {
    // Must come before the first SetLoader, which needs the travel. A marker placed at x = -200
    // gives 400. The cast drops the fraction before doubling, so the travel is even and halving it
    // is exact.
    if (CarLoad) xSizeLineCar = std::abs(2 * static_cast<std::int32_t>(CarLoad->localPosition().x));
    SetLoader(10);
    // Follows the bar until its animation is over (or killed), never longer than the cap.
    for (int frame = 0; barTween_.IsActive() && frame < kWaitFrames; ++frame) {
        ShowFill();
        co_await platform::NextFrame{};
    }
    if (cgLoadOpen) cgLoadOpen->gameObject().SetActive(true);
    if (ADS) ADS->SetActive(true);
    // The ad manager moves the bar from 10 to 40 % as the adverts load or are given up.
    if (adsStartUp.Start()) {
        for (int frame = 0; !adsStartUp.Done() && frame < kWaitFrames; ++frame)
            co_await platform::NextFrame{};
        // A network that never answers: go on, making up the steps it did not make.
        if (const std::int32_t missing = adsStartUp.Owed(); missing > 0) SetLoader(10 * missing);
    }
    SetLoader(10);
    if (DATA) {
        DATA->LoadData();
        for (int frame = 0; !DATA->isLoadDone && frame < kWaitFrames; ++frame)
            co_await platform::NextFrame{};
        // An unreadable catalogue does not end start-up: the message is raised and the bar goes
        // on.
        if (!DATA->catalogueError.empty())
            if (MessageBox* box = MessageBox::TryGet())
                box->Show("The song catalogue cannot be read: " + DATA->catalogueError);
    }
    SetLoader(10);
    if (GAMEMENU.Start()) {
        for (int frame = 0; !GAMEMENU.Done() && frame < kWaitFrames; ++frame)
            co_await platform::NextFrame{};
    }
    co_await platform::WaitSeconds{kBeforeFill};
    // The bar reaches its end only once the note bank and the pictures are in (they load on
    // threads of their own).
    const platform::TextureCache* textures = world().services().textures;
    // A missing sound manager or texture cache counts as ready.
    SfxManager* sfx = SfxManager::TryGet();
    for (int frame = 0;
         ((sfx && !sfx->NotesReady()) || (textures && textures->decoding())) && frame < kWaitFrames;
         ++frame)
        co_await platform::NextFrame{};

    // Goes past SetLoader, so TotalPercent stays at 60 while the bar fills.
    AnimateBar(1.f, static_cast<float>(xSizeLineCar / 2), kFillSeconds);
    for (int frame = 0; barTween_.IsActive() && frame < kWaitFrames; ++frame) {
        ShowFill();
        co_await platform::NextFrame{};
    }

    if (txtLoading) txtLoading->SetText("Loading Complete!");
    if (MusicManager* music = MusicManager::TryGet()) music->MainMusic_Play();
    auto finish = [this] {
        if (Loader* loader = Loader::TryGet()) loader->LoadOpenDone();
        if (cgLoadOpen) world().Destroy(cgLoadOpen->gameObject());
        world().Destroy(gameObject());
    };
    // With nothing to fade, the end comes at once. The routine returns straight after, as its own
    // object has just been destroyed.
    if (!cgLoadOpen) {
        finish();
        co_return;
    }
    // The one fade here left to the animation's default curve.
    world()
        .system<platform::Tweens>()
        .To(cgLoadOpen->gameObject(),
            platform::Channel::Bind<&platform::CanvasGroup::alpha,
                                    &platform::CanvasGroup::SetAlpha>(*cgLoadOpen),
            0.f, kFadeSeconds)
        .OnComplete(std::move(finish));
}

}  // namespace keyrain
