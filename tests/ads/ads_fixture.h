// The whole game with its adverts on a simulated network, on the fixed-step
// clock: start-up into the menu, runs, and presses through the real pointer
// path onto the advert overlays.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "ads/ads_manager.h"
#include "gameplay/game_play_manager.h"
#include "gameplay/play_manager.h"
#include "gameplay/spawn_node.h"
#include "menu/theme_manager.h"
#include "platform/ads/ad_service.h"
#include "platform/ads/simulated_ad_network.h"
#include "play_ui/scene_continues.h"
#include "play_ui/scene_end_game.h"
#include "shell/load_open.h"
#include "shell/loader.h"
#include "support/game/game_fixture.h"

namespace keyrain::testing {

inline platform::AdNetworkSettings Fill(platform::AdFill fill, bool failShow = false) {
    platform::AdNetworkSettings s;
    s.fill = fill;
    s.failShow = failShow;
    return s;
}

struct AdsGame {
    explicit AdsGame(const platform::AdNetworkSettings& settings, int songs = 2, int tiles = 6)
        : g(std::vector<std::string>(static_cast<std::size_t>(songs),
                                     ChartText(100, SingleTiles(tiles))),
            platform::DeviceKind::Android, nullptr, {}, /*startUp=*/true) {
        platform::AdOptions options;
        options.on = true;
        options.network = settings;
        InstallAdverts(g.world(), options);
        net = static_cast<platform::SimulatedAdNetwork*>(
            &g.world().system<platform::AdService>().network());
    }

    platform::AdScreen screen() const { return net->screen(); }
    bool AtMenu() {
        return LOADOPEN::TryGet() == nullptr && g.scene.menu->activeInHierarchy() &&
               !g.scene.loader->isBusy();
    }
    platform::GameObject* Find(std::string_view path) { return g.scene.root->Find(path); }
    bool Shown(std::string_view path) {
        platform::GameObject* o = Find(path);
        return o && o->activeInHierarchy();
    }
    // Taps the middle of the object at `path` under the canvas root.
    void Press(std::string_view path) {
        platform::GameObject* target = Find(path);
        ASSERT_NE(target, nullptr) << path;
        g.Tap(target->transform().position().xy(), 50);
    }
    // Waits for the full-screen advert's close button and presses it.
    void CloseAdvert() {
        ASSERT_TRUE(g.RunUntil([&] { return Shown("Adverts/Screen/Close"); }, 10));
        Press("Adverts/Screen/Close");
        g.tw.Frame();
    }
    // Start-up into the menu; the first app-open advert, if one shows, is closed.
    void StartUp() {
        ASSERT_TRUE(g.RunUntil([&] { return AtMenu() || screen(); }, 20));
        if (screen()) CloseAdvert();
        ASSERT_TRUE(g.RunUntil([&] { return AtMenu(); }, 20));
    }
    // Song 0 loaded and started.
    void StartRun() {
        g.scene.loader->LoadToPlay(0);
        ASSERT_TRUE(g.RunUntil(
            [&] {
                ThemeManager* theme = GamePlayManager::Get().Theming;
                return theme && theme->ButtonStart->activeInHierarchy() &&
                       !Loader::Get().gameObject().activeSelf();
            },
            3));
        g.Tap(GamePlayManager::Get().Theming->ButtonStart->transform().position().xy(), 99);
        ASSERT_TRUE(SpawnNode::Get().isRunNotes);
    }
    // Nobody presses: the first tile is missed and the continue offer opens.
    void MissToOffer() {
        ASSERT_TRUE(g.RunUntil(
            [&] { return g.scene.continues->rectNothank->gameObject().activeInHierarchy(); }, 10));
    }
    void PressContinue() { g.Tap(g.scene.continues->rectButton->position().xy(), 51); }
    void PressDecline() {
        g.Tap(g.scene.continues->rectNothank->position().xy() + platform::Vec2{0, -40}, 52);
    }
    bool ResultsShown() { return g.scene.results->gameObject().activeInHierarchy(); }
    bool OfferOpen() { return g.scene.continues->gameObject().activeInHierarchy(); }
    int Loads(platform::AdFormat f) const { return net->loadsOf(f); }

    GameFixture g;
    platform::SimulatedAdNetwork* net = nullptr;
    AdsManager& ads = AdsManager::Get();
};

}  // namespace keyrain::testing
