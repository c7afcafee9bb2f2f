// The loader and start-up stand on no manager above the shell: what a move or start-up asks of
// one goes through a hook, asked at its step of the chain, and a hook left unbound asks nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/data_manager.h"
#include "platform/core/tween.h"
#include "platform/render/image.h"
#include "platform/store/settings_store.h"
#include "shell/load_open.h"
#include "shell/loader.h"
#include "support/test_world.h"

namespace keyrain {
namespace {

// A loader with its curtain and the two screens it moves between, and nothing else.
struct BareLoader {
    testing::TestWorld tw;
    platform::MemorySettingsStore store;
    platform::GameObject& menu = tw.world.CreateObject("Menu");
    platform::GameObject& play = tw.world.CreateObject("Play");
    platform::GameObject& root = tw.world.CreateObject("Loader");
    Loader& loader = root.AddComponent<Loader>();
    std::vector<std::string> asked;

    BareLoader() {
        tw.world.system<platform::Tweens>();  // before the first frame
        loader.imgLoader = &tw.world.CreateObject("Curtain", &root).AddComponent<platform::Image>();
        loader.MENUGAME = &menu;
        loader.GAMEPLAY = &play;
        play.SetActive(false);
        root.SetActive(false);
    }

    // Every hook bound, each noting its name (and the song) when asked.
    void BindAll() {
        Loader::Hooks& h = loader.hooks;
        h.loadRun = [this](std::int32_t id) { asked.push_back("loadRun " + std::to_string(id)); };
        h.restartRun = [this] { asked.emplace_back("restartRun"); };
        h.resetResults = [this] { asked.emplace_back("resetResults"); };
        h.closePause = [this] { asked.emplace_back("closePause"); };
        h.abandonRun = [this] { asked.emplace_back("abandonRun"); };
        h.reloadSongs = [this] { asked.emplace_back("reloadSongs"); };
        h.showBanner = [this] { asked.emplace_back("showBanner"); };
        h.hideBanner = [this] { asked.emplace_back("hideBanner"); };
    }

    // Runs the move until the loader is done (at most 2 s); what it asked, in order.
    std::vector<std::string> Move(bool waitForCover = false) {
        asked.clear();
        if (waitForCover) {
            tw.Run(0.3);
            return asked;
        }
        for (int frame = 0; loader.isBusy() && frame < 120; ++frame)
            tw.Frame();
        EXPECT_FALSE(loader.isBusy());
        return asked;
    }
};

using Asked = std::vector<std::string>;

TEST(LoaderHooks, EachMoveAsksItsHooksInTheOrderOfItsSteps) {
    BareLoader b;
    auto& data = b.tw.world.CreateObject("Data").AddComponent<DataManager>(b.store, 102, 2);
    int backAtMenu = 0;
    data.onSongsChanged = [&backAtMenu] { ++backAtMenu; };
    b.BindAll();

    b.loader.LoadToPlay(3);
    EXPECT_EQ(b.Move(true), Asked{"loadRun 3"});
    EXPECT_FALSE(b.menu.activeSelf());
    EXPECT_TRUE(b.play.activeSelf());
    b.loader.LoadPlayDone();
    EXPECT_EQ(b.Move(), Asked{"showBanner"}) << "once the curtain is gone";

    b.loader.LoadToPlay_EG(4);
    EXPECT_EQ(b.Move(true), (Asked{"loadRun 4", "resetResults"}));
    b.loader.LoadPlayDone();
    b.Move();

    b.loader.RestartGame();
    EXPECT_EQ(b.Move(true), (Asked{"resetResults", "restartRun"}));
    b.loader.LoadRestartDone();
    EXPECT_EQ(b.Move(), Asked{"showBanner"});

    b.loader.EndGame_BackMenu();
    EXPECT_EQ(b.Move(), (Asked{"resetResults", "hideBanner"})) << "the menu shows no banner";
    EXPECT_EQ(backAtMenu, 1) << "the store was told of the return";
    EXPECT_TRUE(b.menu.activeSelf());

    b.loader.LoadToPlay(0);
    b.Move(true);
    b.loader.Pause_BackMenu();  // refused: the move to play is not over
    b.loader.LoadPlayDone();
    b.Move();
    b.loader.Pause_BackMenu();
    EXPECT_EQ(b.Move(), (Asked{"closePause", "abandonRun", "reloadSongs", "hideBanner"}))
        << "nor after home from the pause, where the banner over the field still showed";
    EXPECT_EQ(backAtMenu, 1) << "home from the pause is no return from a run";
    EXPECT_TRUE(b.menu.activeSelf());
    EXPECT_FALSE(b.play.activeSelf());
}

TEST(LoaderHooks, WithNoHookBoundEveryMoveStillEnds) {
    BareLoader b;
    b.loader.LoadToPlay(0);
    b.tw.Run(0.3);
    EXPECT_TRUE(b.play.activeSelf());
    b.loader.LoadPlayDone();
    b.Move();
    b.loader.RestartGame();
    b.tw.Run(0.3);
    b.loader.LoadRestartDone();
    b.Move();
    b.loader.Pause_BackMenu();
    b.Move();
    EXPECT_TRUE(b.menu.activeSelf());
    EXPECT_FALSE(b.play.activeSelf());
}

// Start-up asks the ad manager's part, then the menu's, waiting for each; a part whose manager
// is absent is passed over, and with nothing bound start-up still ends.
TEST(StartUpHooks, EachPartIsStartedThenWaitedForAndAnAbsentOneIsPassedOver) {
    for (const bool adsThere : {true, false}) {
        SCOPED_TRACE(adsThere ? "with an ad manager" : "without one");
        testing::TestWorld tw;
        tw.world.system<platform::Tweens>();  // before the first frame
        LOADOPEN& open = tw.world.CreateObject("LoadOpen").AddComponent<LOADOPEN>();
        std::vector<std::string> asked;
        int adsFrames = 0, menuFrames = 0, percentAtMenu = 0;
        open.adsStartUp.start = [&] {
            asked.emplace_back("ads start");
            return adsThere;
        };
        open.adsStartUp.isDone = [&] { return ++adsFrames > 3; };
        open.adsStartUp.stepsOwed = [&] {
            asked.emplace_back("ads owed");
            return 2;
        };
        open.GAMEMENU.start = [&] {
            asked.emplace_back("menu start");
            percentAtMenu = open.TotalPercent;
            return true;
        };
        open.GAMEMENU.isDone = [&] {
            asked.emplace_back("menu done?");
            return ++menuFrames > 1;
        };
        for (int frame = 0; LOADOPEN::TryGet() && frame < 300; ++frame)
            tw.Frame();
        EXPECT_EQ(LOADOPEN::TryGet(), nullptr) << "start-up ended";
        const Asked want =
            adsThere ? Asked{"ads start", "ads owed", "menu start", "menu done?", "menu done?"}
                     : Asked{"ads start", "menu start", "menu done?", "menu done?"};
        EXPECT_EQ(asked, want);
        EXPECT_EQ(adsFrames, adsThere ? 4 : 0);
        EXPECT_EQ(percentAtMenu, adsThere ? 50 : 30) << "the two steps owed are made up";
    }
    testing::TestWorld tw;
    tw.world.system<platform::Tweens>();
    tw.world.CreateObject("LoadOpen").AddComponent<LOADOPEN>();
    for (int frame = 0; LOADOPEN::TryGet() && frame < 300; ++frame)
        tw.Frame();
    EXPECT_EQ(LOADOPEN::TryGet(), nullptr) << "with no part bound";
}

}  // namespace
}  // namespace keyrain
