#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ads/ads_manager.h"
#include "audio/music_manager.h"
#include "gameplay/auto_play.h"
#include "gameplay/play_manager.h"
#include "platform/input/input.h"
#include "platform/render/image.h"
#include "platform/render/label.h"
#include "play_ui/scene_end_game.h"
#include "shell/load_open.h"
#include "shell/loader.h"
#include "support/game/game_fixture.h"

namespace keyrain {
namespace {

using testing::GameFixture;

GameFixture StartUp(int songs = 3) {
    std::vector<std::string> charts(static_cast<std::size_t>(songs),
                                    testing::ChartText(100, testing::SingleTiles(6)));
    return GameFixture(charts, platform::DeviceKind::Android, nullptr, {}, /*startUp=*/true);
}

// The menu is uncovered: start-up is over and the loader's curtain is gone.
bool AtMenu(GameFixture& g) {
    return LOADOPEN::TryGet() == nullptr && g.scene.menu->activeInHierarchy() &&
           !g.scene.loader->isBusy();
}

TEST(StartUp, FillsInStepsSaysCompleteStartsTheMusicAndUncoversTheMenu) {
    GameFixture g = StartUp(3);
    EXPECT_FALSE(g.scene.root->activeSelf()) << "the boot step holds the scene for 0.2 s";
    ASSERT_TRUE(g.RunUntil([&] { return g.scene.root->activeSelf(); }, 0.5));
    EXPECT_NEAR(g.world().time(), 0.2, 1.5 / 60);
    EXPECT_EQ(g.world().targetFrameRate(), 60);

    // Every text the label shows at the end of a frame, in order, without repeats.
    LOADOPEN& open = LOADOPEN::Get();
    platform::Label* label = open.txtLoading;
    const platform::Transform* car = open.CarLoad;
    std::vector<std::string> texts;
    ASSERT_TRUE(g.RunUntil(
        [&] {
            const std::string& t = label->text();
            if (!t.empty() && (texts.empty() || texts.back() != t)) texts.push_back(t);
            return t == "Loading Complete!";
        },
        5));
    EXPECT_EQ(open.TotalPercent, 60);
    EXPECT_FLOAT_EQ(open.BarLoadOnGame->fillAmount(), 1);
    EXPECT_EQ(open.xSizeLineCar, 480);
    EXPECT_FLOAT_EQ(car->localPosition().x, 240);
    // The routine's own waits write "Loading N%"; each step writes "Loading: N%".
    // Step 2's "Loading: 10%" and the 50 % step are overwritten in their frame.
    EXPECT_EQ(texts.front(), "Loading 0%");
    auto at = [&](const std::string& t) {
        return std::find(texts.begin(), texts.end(), t) - texts.begin();
    };
    EXPECT_LT(at("Loading: 20%"), at("Loading: 30%"));
    EXPECT_LT(at("Loading: 30%"), at("Loading: 40%"));
    EXPECT_LT(at("Loading: 40%"), at("Loading: 60%"));
    EXPECT_LT(at("Loading: 60%"), at("Loading 90%"));
    EXPECT_EQ(at("Loading: 50%"), static_cast<long>(texts.size())) << "overwritten by 60 %";
    for (const std::string& t : texts)
        EXPECT_TRUE(t.rfind("Loading", 0) == 0) << t;

    EXPECT_TRUE(MusicManager::Get().aSource->isPlaying()) << "the menu music starts";
    EXPECT_TRUE(g.scene.ads->activeSelf()) << "the adverts are switched on";
    EXPECT_TRUE(g.scene.loader->isBusy()) << "still covered while the screen fades";
    ASSERT_TRUE(g.RunUntil([&] { return AtMenu(g); }, 1.1)) << "fade 0.5 s, uncover 0.5 s";
    EXPECT_FALSE(g.scene.gameplay->activeSelf());
    EXPECT_EQ(DataManager::listLevels.size(), 3u) << "the catalogue is read once";
}

// Start-up never hangs on a wait that would not end by itself.
TEST(StartUp, AWaitThatNeverEndsIsCapped) {
    struct Case {
        const char* what;
        bool (*ready)();  // when to stall
        void (*stall)(GameFixture&);
        int percent;  // the bar's target at the end
    };
    const Case cases[] = {
        {"the adverts never answer",
         [] { return AdsManager::Get().IsRoutineRunning("RequestAll"); },
         [](GameFixture&) { AdsManager::Get().StopAllRoutines(); }, 60},
        {"the bar's animation is killed", [] { return LOADOPEN::Get().TotalPercent == 10; },
         [](GameFixture& g) {
             g.world().system<platform::Tweens>().Kill(LOADOPEN::Get().BarLoadOnGame->gameObject());
         },
         60},
    };
    for (const Case& c : cases) {
        GameFixture g = StartUp(1);
        ASSERT_TRUE(g.RunUntil([&] { return g.scene.root->activeSelf(); }, 0.5));
        ASSERT_TRUE(g.RunUntil(c.ready, 1)) << c.what;
        c.stall(g);
        ASSERT_TRUE(
            g.RunUntil([] { return LOADOPEN::Get().txtLoading->text() == "Loading Complete!"; },
                       LOADOPEN::kWaitFrames / 60.0 + 3))
            << c.what;
        EXPECT_EQ(LOADOPEN::Get().TotalPercent, c.percent) << c.what;
        ASSERT_TRUE(g.RunUntil([&] { return AtMenu(g); }, 1.1)) << c.what;
        EXPECT_EQ(DataManager::listLevels.size(), 1u) << c.what;
    }
}

}  // namespace
}  // namespace keyrain

namespace keyrain {
namespace {

// Autoplay presses with fingers during a run only; the menu and the results
// keep the desktop's mouse, so a player can still pick songs and go home.
TEST(StartUp, AutoplayLeavesTheMenuToTheDevicesOwnPointer) {
    std::vector<std::string> charts(2, testing::ChartText(100, testing::SingleTiles(6)));
    GameFixture g(charts, platform::DeviceKind::Other, nullptr, {}, /*startUp=*/true);
    g.world().CreateObject("AutoPlay").AddComponent<AutoPlay>();
    auto& input = g.world().system<platform::Input>();
    ASSERT_TRUE(g.RunUntil([&] { return AtMenu(g); }, 10));
    EXPECT_EQ(input.deviceKind(), platform::DeviceKind::Other);
    Loader::Get().LoadToPlay(0);
    ASSERT_TRUE(g.RunUntil([&] { return PlayManager::isActiveTouch; }, 10));
    EXPECT_EQ(input.deviceKind(), platform::DeviceKind::Android);
    ASSERT_TRUE(g.RunUntil([&] { return g.scene.results->gameObject().activeInHierarchy(); }, 60));
    g.tw.Frame();
    EXPECT_EQ(input.deviceKind(), platform::DeviceKind::Other);
}

}  // namespace
}  // namespace keyrain
