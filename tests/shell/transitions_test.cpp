#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "audio/music_manager.h"
#include "audio/sfx_manager.h"
#include "gameplay/auto_play.h"
#include "menu/theme_manager.h"
#include "platform/audio/audio.h"
#include "platform/render/image.h"
#include "platform/render/label.h"
#include "platform/store/settings_store.h"
#include "play_ui/scene_end_game.h"
#include "shell/load_open.h"
#include "shell/loader.h"
#include "shell/message_box.h"
#include "support/game/game_fixture.h"
#include "support/silent_audio_backend.h"

namespace keyrain {
namespace {

using testing::GameFixture;

// The play field is uncovered with the start button waiting on the tap line.
bool Loaded() {
    ThemeManager* theme = GamePlayManager::Get().Theming;
    return theme && theme->ButtonStart->activeInHierarchy() && !Loader::Get().isBusy();
}

bool AtMenu(GameFixture& g) {
    return g.scene.menu->activeInHierarchy() && !g.scene.loader->isBusy();
}

// Fully covered: the curtain is drawn at full alpha.
bool Covered(const GameFixture& g) {
    const platform::Image* curtain = g.scene.loader->imgLoader;
    return curtain->gameObject().activeInHierarchy() && curtain->alpha() >= 1;
}

TEST(Loader, GenerationProgressFillsTheBarToEightyPercent) {
    GameFixture g({testing::ChartText(100, testing::SingleTiles(6))});
    Loader& loader = *g.scene.loader;
    EXPECT_EQ(loader.idPlay(), -99);
    const float half = loader.xPosCarLoad;
    ASSERT_GT(half, 0);
    struct Case {
        float percent, fill, marker;
        const char* text;
    };
    const Case cases[] = {
        {0, 0, -half, "Loading: 0%"},
        {0.5f, 0.4f, -0.2f * half, "Loading: 40%"},
        {1, 0.8f, 0.6f * half, "Loading: 80%"},
    };
    for (const Case& c : cases) {
        loader.SetLoader(c.percent);
        EXPECT_FLOAT_EQ(loader.BarLoading->fillAmount(), c.fill) << c.percent;
        EXPECT_NEAR(loader.DotLoad->localPosition().x, c.marker, 1e-3) << c.percent;
        EXPECT_EQ(loader.txtLoading->text(), c.text);
    }
}

// Generation reports every tile but the panel is redrawn per whole per cent: once the finish
// has drawn it, the next load's first report shows again, even at the per cent shown last.
TEST(Loader, GenerationProgressIsShownAgainAfterTheFinish) {
    GameFixture g({testing::ChartText(100, testing::SingleTiles(1))});
    ASSERT_TRUE(g.LoadSong(0));
    Loader& loader = *g.scene.loader;
    ASSERT_EQ(loader.txtLoading->text(), "Complete!");
    loader.SetLoader(0);  // the one report of a one-tile song, loaded again
    EXPECT_FLOAT_EQ(loader.BarLoading->fillAmount(), 0);
    EXPECT_EQ(loader.txtLoading->text(), "Loading: 0%");
}

TEST(Loader, ADoubleTapLoadsOnceAndTheFieldIsUncoveredAfterTheChain) {
    GameFixture g({testing::ChartText(100, testing::SingleTiles(6)),
                   testing::ChartText(100, testing::SingleTiles(6))});
    Loader& loader = *g.scene.loader;
    const double tap = g.world().time();
    loader.LoadToPlay(0);
    g.tw.Frame();
    loader.LoadToPlay(0);
    loader.LoadToPlay(1);
    EXPECT_EQ(loader.lstIDPlay, std::vector<std::int32_t>{0});
    ASSERT_TRUE(g.RunUntil([] { return Loaded(); }, 3));
    // Cover 0.25 s, then the bar 0.5 s, the panel 0.25 s and the curtain 0.25 s.
    EXPECT_NEAR(g.world().time() - tap, 1.25, 3.0 / 60);
    EXPECT_EQ(loader.txtLoading->text(), "Complete!");
    EXPECT_EQ(loader.txtNameSong->text(), "Song 0");
    EXPECT_EQ(GamePlayManager::Get().idLevel, 0);
    // No second load follows: the field stays uncovered.
    g.tw.Run(2);
    EXPECT_TRUE(Loaded());
    EXPECT_EQ(loader.idPlay(), 0);
}

// Every move changes screens only under a full cover, whatever the order of trips.
TEST(Loader, EveryTripChangesScreensOnlyUnderTheCurtain) {
    GameFixture g({testing::ChartText(100, testing::SingleTiles(6)),
                   testing::ChartText(100, testing::SingleTiles(6))});
    Loader& loader = *g.scene.loader;
    enum class Trip { Play0, PlayOther1, Replay, Menu };
    struct Step {
        Trip trip;
        std::vector<std::int32_t> ids;  // lstIDPlay after it
    };
    const Step steps[] = {{Trip::Play0, {0}},  {Trip::Menu, {0}},          {Trip::Play0, {0}},
                          {Trip::Replay, {0}}, {Trip::PlayOther1, {0, 1}}, {Trip::Menu, {0, 1}},
                          {Trip::Play0, {0}},  {Trip::Menu, {0}}};
    bool menu = g.scene.menu->activeSelf(), play = g.scene.gameplay->activeSelf();
    int changes = 0;
    auto watch = [&] {
        const bool m = g.scene.menu->activeSelf(), p = g.scene.gameplay->activeSelf();
        if (m != menu || p != play) {
            ++changes;
            EXPECT_TRUE(Covered(g)) << "screens changed uncovered at " << g.world().time();
        }
        menu = m;
        play = p;
    };
    for (const Step& step : steps) {
        bool ended = false;
        switch (step.trip) {
            case Trip::Play0:
                loader.LoadToPlay(0);
                break;
            case Trip::PlayOther1:
                loader.LoadToPlay_EG(1);
                break;
            case Trip::Replay:
                loader.RestartGame();
                break;
            case Trip::Menu:
                loader.EndGame_BackMenu();
                break;
        }
        ASSERT_TRUE(loader.isBusy()) << "every move starts covered";
        ended = g.RunUntil(
            [&] {
                watch();
                return step.trip == Trip::Menu ? AtMenu(g) : Loaded();
            },
            3);
        ASSERT_TRUE(ended) << "trip " << static_cast<int>(step.trip);
        EXPECT_EQ(loader.lstIDPlay, step.ids);
        EXPECT_EQ(g.scene.menu->activeSelf(), step.trip == Trip::Menu);
        EXPECT_EQ(g.scene.gameplay->activeSelf(), step.trip != Trip::Menu);
        EXPECT_EQ(
            MusicManager::Get().aSource->isPlaying() && MusicManager::Get().aSource->volume() > 0,
            step.trip == Trip::Menu)
            << "the menu music plays at the menu only";
    }
    EXPECT_EQ(changes, 6) << "menu and play swapped on each trip between them";
}

TEST(Loader, ReplayCoversThenPlaysTheReplayedRunToItsResults) {
    GameFixture g({testing::ChartText(100, testing::SingleTiles(9))});
    int shown = 0, score = 0;
    g.scene.results->onShown = [&](int, int s, int) {
        ++shown;
        score = s;
    };
    g.scene.loader->LoadToPlay(0);
    ASSERT_TRUE(g.RunUntil([] { return Loaded(); }, 3));
    g.world().CreateObject("AutoPlay").AddComponent<AutoPlay>();
    ASSERT_TRUE(g.RunUntil([&] { return shown == 1; }, 30));
    const int firstScore = score;
    platform::GameObject& results = g.scene.results->gameObject();

    g.scene.results->Replay_Click();
    g.scene.results->Replay_Click();  // a second tap while covering is ignored
    ASSERT_TRUE(g.RunUntil(
        [&] {
            if (!results.activeSelf()) {
                EXPECT_TRUE(Covered(g)) << "the results close covered";
            }
            return !results.activeSelf();
        },
        1));
    ASSERT_TRUE(g.RunUntil([] { return Loaded(); }, 2));
    EXPECT_EQ(SpawnNode::Get().countTap, 0);
    ASSERT_TRUE(g.RunUntil([&] { return shown == 2; }, 30))
        << "the replayed run is started and played to its end";
    EXPECT_EQ(score, firstScore);
    EXPECT_EQ(GamePlayManager::Get().stats.taps, 9);
    EXPECT_TRUE(results.activeSelf());

    // The results' Home button goes back to the menu, counting a return for the rate prompt.
    const std::int32_t nextPrompt = DataManager::Get().Get_Rate_Show();
    ASSERT_TRUE(g.RunUntil([&] { return g.scene.results->isReady(); }, 5));
    platform::GameObject* home = results.Find("Body/MenuEG/Home");
    ASSERT_NE(home, nullptr);
    g.Tap(home->transform().position().xy());
    ASSERT_TRUE(g.RunUntil([&] { return AtMenu(g); }, 1));
    EXPECT_FALSE(results.activeSelf());
    EXPECT_FALSE(g.scene.gameplay->activeSelf());
    EXPECT_EQ(DataManager::Get().Get_Rate_Show(), nextPrompt + 2)
        << "the first return opens the prompt";
}

TEST(Loader, ABrokenChartShowsTheMessageAndGoesBackToTheMenu) {
    GameFixture g({testing::ChartText(100, testing::SingleTiles(6)), "not a chart"},
                  platform::DeviceKind::Android, nullptr, {}, /*startUp=*/true);
    ASSERT_TRUE(g.RunUntil([&] { return LOADOPEN::TryGet() == nullptr && AtMenu(g); }, 5));
    auto& store = static_cast<platform::MemorySettingsStore&>(*g.services.store);
    const std::size_t keys = store.size();
    const std::int32_t gold = store.GetInt("KEY_MONEY_GOLD");
    const std::int32_t rate = store.GetInt("KEY_RATE_COUNT");

    g.scene.loader->LoadToPlay(1);
    ASSERT_TRUE(g.RunUntil([&] { return g.scene.message->isShown(); }, 1));
    EXPECT_NE(g.scene.message->txtMessage->text().find("Song 1"), std::string::npos);
    ASSERT_TRUE(g.RunUntil([&] { return AtMenu(g); }, 1));
    EXPECT_FALSE(g.scene.gameplay->activeSelf());
    EXPECT_TRUE(MusicManager::Get().aSource->isPlaying());
    EXPECT_EQ(store.size(), keys);
    EXPECT_EQ(store.GetInt("KEY_MONEY_GOLD"), gold);
    EXPECT_EQ(store.GetInt("KEY_RATE_COUNT"), rate);

    // The menu works on: the good song loads.
    g.scene.message->Close_Click();
    g.scene.loader->LoadToPlay(0);
    ASSERT_TRUE(g.RunUntil([] { return Loaded(); }, 3));
}

}  // namespace
}  // namespace keyrain

namespace keyrain {
namespace {

// A silent sound device whose loader-thread loads wait until the test lets them go.
class HeldBackend final : public testing::SilentAudioBackend {
public:
    std::optional<platform::AudioClipPtr> LoadFileOnAnyThread(const std::filesystem::path& file,
                                                              std::string_view name) override {
        released_.wait();
        return LoadFile(file, name);
    }
    void Release() { release_.set_value(); }

private:
    std::promise<void> release_;
    std::shared_future<void> released_ = release_.get_future().share();
};

// A run waits for its chart's notes still loading on their thread: its field is not offered
// before every note can sound.
TEST(Loader, ARunIsReadyOnlyOnceItsNotesAreIn) {
    HeldBackend held;  // outlives the fixture, whose loader thread waits on it
    GameFixture g({testing::ChartText(100, testing::SingleTiles(6))});
    g.world().services().audio = &held;
    g.world().system<platform::AudioSystem>().SetLoadThreads(1);
    g.scene.loader->LoadToPlay(0);
    const bool early = g.RunUntil([] { return GameFixture::PlayReady(); }, 3);
    const bool notesEarly = SfxManager::Get().NotesReady();
    held.Release();
    EXPECT_FALSE(early) << "the field was offered before the notes were in";
    EXPECT_FALSE(notesEarly);
    // The loader thread takes real time, which the fixed steps do not wait for.
    while (!SfxManager::Get().NotesReady())
        std::this_thread::yield();
    EXPECT_TRUE(g.RunUntil([] { return GameFixture::PlayReady(); }, 3));
    EXPECT_TRUE(std::ranges::any_of(SfxManager::Get().lstSoundNotes, [](const auto& clip) {
        return clip != nullptr;
    })) << "the chart's notes are held";
}

}  // namespace
}  // namespace keyrain
