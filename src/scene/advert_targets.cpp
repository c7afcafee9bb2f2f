#include "scene/advert_targets.h"

#include "ads/ads_manager.h"
#include "gameplay/game_play_manager.h"
#include "menu/popup_ads_gold.h"
#include "play_ui/scene_continues.h"
#include "play_ui/scene_end_game.h"
#include "scene/game_scene.h"

namespace keyrain::scene {

namespace {

// A screen the targets look at by handle, so one that went counts as closed.
struct Screen {
    const platform::World* world;
    platform::ObjectHandle handle;

    bool exists() const { return world->Resolve(handle) != nullptr; }
    bool open() const {
        const platform::GameObject* o = world->Resolve(handle);
        return o && o->activeInHierarchy();
    }
};

Screen Of(const platform::Component& c) {
    return {&c.world(), c.gameObject().handle()};
}

}  // namespace

void BindAdvertTargets(AdsManager& ads, const GameScene& scene) {
    PopupAdsGold* coins = scene.adsGold;
    ads.AdsCoinTop = {nullptr, [coins] { coins->AdsDone_CoinTop(); }};

    // Only the offer still open: a run that ended meanwhile is not continued.
    SceneContinues* offer = scene.continues;
    ads.AdsDone_Reward = {[s = Of(*offer)] { return s.open(); },
                          [offer] { offer->AdsDone_Reward(); }};

    SceneEndGame* results = scene.results;
    ads.AdsDone_x2Reward = {[results] { return results->gameObject().activeInHierarchy(); },
                            [results] { results->AdsDone_x2Reward(); }};

    GamePlayManager* run = scene.run;
    ads.ShowEndGame_Scene = {[r = Of(*run), s = Of(*results)] { return r.exists() && !s.open(); },
                             [run] { run->ShowEndGame_Scene(); }};
    ads.duringRun = [r = Of(*run), s = Of(*results)] { return r.open() && !s.open(); };
}

}  // namespace keyrain::scene
