#include <gtest/gtest.h>

#include "gameplay/auto_play.h"
#include "gameplay/info_node.h"
#include "menu/theme_manager.h"
#include "play_ui/scene_continues.h"
#include "play_ui/scene_end_game.h"
#include "platform/audio_recording.h"
#include "shell/loader.h"
#include "support/game_fixture.h"

namespace keyrain {
namespace {

using testing::GameFixture;

struct Outcome {
    bool shown = false;
    int score = 0, stars = 0;
};

void Watch(GameFixture& g, Outcome& out) {
    g.scene.results->onShown = [&out](int, int score, int stars) {
        out.shown = true;
        out.score = score;
        out.stars = stars;
    };
}

bool Loaded() {
    ThemeManager* theme = GamePlayManager::instance->Theming;
    return theme && theme->ButtonStart->activeInHierarchy();
}

TEST(Run, AutoplayTapsEveryTilePerfectlyAndEndsOnThreeStars) {
    GameFixture g({testing::ChartText(100, testing::SingleTiles(30))});
    Outcome out;
    Watch(g, out);
    g.scene.loader->LoadToPlay(0);
    ASSERT_TRUE(g.RunUntil([&] { return Loaded(); }, 2)) << "the song never finished loading";
    g.world().CreateObject("AutoPlay").AddComponent<AutoPlay>();
    ASSERT_TRUE(g.RunUntil([&] { return out.shown; }, 60));
    EXPECT_EQ(out.stars, 3);
    const auto& stats = GamePlayManager::instance->stats;
    EXPECT_EQ(stats.misses, 0);
    EXPECT_EQ(stats.taps, 30);
    EXPECT_EQ(stats.maxCombo, 30);
    // 30 Perfects from an empty combo: ten at 5, ten at 6, ten at 7.
    EXPECT_EQ(out.score, 180);
    EXPECT_EQ(DataManager::instance->GetLevel_BestStar(0), 3);
    EXPECT_EQ(DataManager::instance->GetLevel_HightScore(0), 180);
    EXPECT_EQ(DataManager::instance->GetGold(), 180 / 100 + 30) << "the gold rain was not tapped";
}

}  // namespace
}  // namespace keyrain
