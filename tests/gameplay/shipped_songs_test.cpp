#include <gtest/gtest.h>

#include "gameplay/auto_play.h"
#include "play_ui/scene_end_game.h"
#include "shell/loader.h"
#include "support/game/game_fixture.h"

namespace keyrain {
namespace {

// Every song the game ships can be played through: autoplay presses each tile
// at its Perfect point and the run ends on three stars without a miss.
TEST(ShippedSongs, AutoplayReachesThreeStarsWithoutAMiss) {
    testing::GameFixture g({});
    ASSERT_TRUE(g.scene.data->catalogueError.empty()) << g.scene.data->catalogueError;
    const int songs = static_cast<int>(DataManager::listLevels.size());
    ASSERT_GE(songs, 1);
    std::string failed;
    g.scene.run->onLoadFailed = [&failed](const std::string& message) { failed = message; };
    g.world().CreateObject("AutoPlay").AddComponent<AutoPlay>();
    for (int song = 0; song < songs; ++song) {
        const std::string name = DataManager::listLevels[static_cast<std::size_t>(song)].nameLevel;
        bool shown = false;
        int stars = -1;
        g.scene.results->onShown = [&](int, int, int s) {
            shown = true;
            stars = s;
        };
        g.scene.results->ResetEndGame();
        g.scene.loader->LoadToPlay(song);
        // A song lasts a few minutes at most; the gold rain adds 8 s.
        ASSERT_TRUE(g.RunUntil([&] { return shown || !failed.empty(); }, 600))
            << name << " never ended";
        ASSERT_TRUE(failed.empty()) << failed;
        EXPECT_EQ(stars, 3) << name;
        EXPECT_EQ(GamePlayManager::Get().stats.misses, 0) << name;
        EXPECT_EQ(GamePlayManager::Get().stats.taps, SpawnNode::Get().totalNotes) << name;
    }
}

}  // namespace
}  // namespace keyrain
