// A running song must not touch the heap once it has started: every frame
// reuses the tile pool, routine frames, tweens, particle arrays and labels.
// A binary of its own, as it counts with the replaced allocator.
#include <gtest/gtest.h>

#include <vector>

#include "ads/ads_manager.h"
#include "gameplay/auto_play.h"
#include "platform/ads/simulated_ad_network.h"
#include "shell/loader.h"
#include "support/alloc_counter.h"
#include "support/game/game_fixture.h"
#include "support/silent_audio_backend.h"

namespace keyrain {
namespace {

// Plays nothing and keeps nothing, so the count is the game's own.
using SilentBackend = testing::SilentAudioBackend;

// A song with everything a run does per frame: singles, doubles, long tiles
// and delayed notes, long enough for background changes and stars.
std::vector<testing::TestTile> BusySong() {
    std::vector<testing::TestTile> tiles;
    int t = 0;
    for (int i = 0; i < 240; ++i) {
        if (i % 7 == 3) {
            tiles.push_back(
                {t, 300, {{55, 0}, {62, t + 100}, {67, t + 200}}});  // long, delayed notes
            t += 300;
        } else if (i % 5 == 1) {
            tiles.push_back({t, 100, {{60, 0}, {64, t + 25}}});  // a double
            t += 100;
        } else {
            tiles.push_back({t, 100, {{60 + i % 12, 0}, {48, t + 50}, {52, t + 50}}});
            t += 100;
        }
    }
    return tiles;
}

void RunSongCountingAllocations(bool adverts);

TEST(FrameAllocation, ARunningSongAllocatesNothingPerFrame) {
    for (const bool adverts : {false, true}) {
        SCOPED_TRACE(adverts ? "adverts on a network" : "adverts off");
        RunSongCountingAllocations(adverts);
    }
}

void RunSongCountingAllocations(bool adverts) {
    SilentBackend audio;
    testing::GameFixture g({testing::ChartText(100, BusySong())}, platform::DeviceKind::Android,
                           &audio);
    if (adverts) {
        // Every format loaded (the network's thread idle, the banner hidden) before the song.
        platform::AdOptions options;
        options.on = true;
        InstallAdverts(g.world(), options, /*startUp=*/false);
        g.tw.Run(1.5);
        ASSERT_TRUE(AdsManager::Get().isLoadDone);
    }
    g.scene.loader->LoadToPlay(0);
    g.world().CreateObject("AutoPlay").AddComponent<AutoPlay>();
    ASSERT_TRUE(g.RunUntil([] { return SpawnNode::Get().isRunNotes; }, 3));
    g.tw.Run(6);  // warm up: every pool reaches its working size
    const long playsBefore = audio.plays;
    const long before = testing::NewCount();
    const long mallocsBefore = testing::MallocCount();
    ASSERT_GT(mallocsBefore, 0) << "the C library's allocator is not counted";
    g.tw.Run(20);
    const long allocations = testing::NewCount() - before;
    const long mallocs = testing::MallocCount() - mallocsBefore;
    EXPECT_GT(audio.plays - playsBefore, 200) << "the song was really playing";
    EXPECT_EQ(GamePlayManager::Get().stats.misses, 0);
    EXPECT_EQ(allocations, 0) << "heap allocations during 20 s of play";
    EXPECT_EQ(mallocs, 0) << "C library allocations during 20 s of play (the libraries' too)";
}

}  // namespace
}  // namespace keyrain
