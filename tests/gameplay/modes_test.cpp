// The run beside the designed game: every rated press's offset, strict mode's miss for a press
// on an empty lane, and endless laps.
#include <gtest/gtest.h>

#include <algorithm>

#include "data/player_options.h"
#include "gameplay/game_play_manager.h"
#include "gameplay/info_node.h"
#include "gameplay/play_manager.h"
#include "gameplay/spawn_node.h"
#include "platform/physics/physics.h"
#include "play_ui/effect_on_game.h"
#include "support/game/game_fixture.h"

namespace keyrain {
namespace {

using testing::GameFixture;

// A double, a long tile, then single tiles.
std::vector<testing::TestTile> Tiles() {
    std::vector<testing::TestTile> tiles{{0, 100, {{60, 0}, {67, 25}}}, {100, 300, {{62, 0}}}};
    for (int i = 4; i < 40; ++i)
        tiles.push_back({i * 100, 100, {{64, 0}}});
    return tiles;
}

struct ModesTest : ::testing::Test {
    explicit ModesTest(std::vector<testing::TestTile> tiles = Tiles())
        : g({testing::ChartText(100, tiles)}) {}
    GameFixture g;
    void SetUp() override {
        ASSERT_TRUE(g.LoadSong(0));
        g.PressStart();
    }
    void TearDown() override {
        PlayerOptions::SetStrictMode(*g.scene.data, false);
        PlayerOptions::SetEndlessMode(*g.scene.data, false);
    }
    GamePlayManager& run() { return GamePlayManager::Get(); }
    SpawnNode& spawner() { return SpawnNode::Get(); }
    float TapLineY() { return run().LineTap->position().y; }
    InfoNode* Lowest(bool wantDouble, bool wantLong) {
        InfoNode* best = nullptr;
        for (InfoNode* n : spawner().lstNotesPool)
            if (n->isDouble == wantDouble && n->isLongNote == wantLong && !n->isTouchDown &&
                (!best || n->transform().position().y < best->transform().position().y))
                best = n;
        return best;
    }
    // Moves the column so `node` stands `above` world units above the Perfect point.
    void Stand(InfoNode& node, float above) {
        const float perfect = static_cast<float>(EffectOnGame::Get().PosPerfect);
        spawner().transform().Translate({0, perfect + above - node.transform().position().y, 0});
    }
    void Press(platform::Vec2 at, platform::FingerId finger) {
        g.input().InjectTouchDown(finger, g.input().camera().WorldToScreen(at));
        g.tw.Frame();
    }
};

struct OffsetTest : ModesTest {
    OffsetTest() : ModesTest(testing::SingleTiles(40)) {}
};

TEST_F(OffsetTest, EveryRatedPressRecordsItsSignedOffsetFromThePerfectPoint) {
    // The column stands still, so a press finds the tile just where it was put.
    struct Case {
        float above;  // world units
        double ms;
    };
    spawner().isPaused = true;
    int pressed = 0;
    for (const Case c : {Case{150, -100}, Case{-75, 50}}) {
        InfoNode* n = Lowest(false, false);
        ASSERT_NE(n, nullptr);
        Stand(*n, c.above);
        const platform::Vec3 p = n->transform().position();
        Press({p.x, p.y + 20}, 10 + pressed);
        ASSERT_TRUE(n->isTouchDown);
        ++pressed;
        const TapOffsets& o = run().stats.offsets;
        EXPECT_EQ(o.count(), pressed);
        EXPECT_EQ(o.Histogram()[TapOffsets::BinOf(static_cast<int>(c.ms))], 1) << c.ms;
    }
    EXPECT_NEAR(run().stats.offsets.Mean(), -25, 0.5);
}

// Blind presses at 33 a second along the tap line, lane after lane.
TEST_F(ModesTest, StrictModeMakesBlindMashingMissWithinTheFirstSecond) {
    for (const bool strict : {false, true}) {
        SCOPED_TRACE(strict);
        ASSERT_TRUE(PlayerOptions::SetStrictMode(*g.scene.data, strict));
        if (strict) {
            ASSERT_TRUE(g.LoadSong(0));
            g.PressStart();
        }
        const double start = g.world().time();
        for (int i = 0; g.world().time() - start < 1.0 && spawner().isRunNotes; ++i) {
            const platform::Vec2 at{static_cast<float>(kLaneX[static_cast<std::size_t>(i % 4)]),
                                    TapLineY()};
            Press(at, 1);
            g.input().InjectTouchUp(1, g.input().camera().WorldToScreen(at));
            g.tw.Frame();
        }
        EXPECT_EQ(!spawner().isRunNotes, strict) << "the column stops at the first empty press";
        if (!strict) continue;
        EXPECT_FALSE(PlayManager::isActiveTouch);
        EXPECT_TRUE(
            g.RunUntil([&] { return run().stats.misses == 1; }, SpawnNode::kPressLoseDelay + 0.1));
    }
}

TEST_F(ModesTest, StrictModeCountsNoMissForADoublesPartnerOrALaneWithAHeldLongTile) {
    ASSERT_TRUE(PlayerOptions::SetStrictMode(*g.scene.data, true));
    ASSERT_TRUE(g.LoadSong(0));  // a run takes the modes set when it starts
    g.PressStart();
    spawner().isPaused = true;  // the column stands where the test puts it
    InfoNode* dbl = Lowest(true, false);
    ASSERT_NE(dbl, nullptr);
    Stand(*dbl, 0);
    const platform::Vec3 partner = dbl->nodeDouble->transform().position();
    Press({partner.x, partner.y + 20}, 1);
    EXPECT_TRUE(spawner().isRunNotes) << "the partner is a tile";
    const platform::Vec3 tile = dbl->transform().position();
    Press({tile.x, tile.y + 20}, 2);

    InfoNode* hold = Lowest(false, true);
    ASSERT_NE(hold, nullptr);
    Stand(*hold, 0);
    const platform::Vec3 h = hold->transform().position();
    Press({h.x, h.y + 20}, 3);
    ASSERT_TRUE(hold->isTouchDown);
    // A second finger on the held tile, and the lane's key, land on a tile.
    Press({h.x, h.y + 60}, 4);
    const int lane = static_cast<int>(
        std::find(kLaneX.begin(), kLaneX.end(), static_cast<std::int32_t>(h.x)) - kLaneX.begin());
    PlayManager::Get().KeyLane(lane, true);
    g.tw.Frame();
    EXPECT_TRUE(spawner().isRunNotes);
    EXPECT_EQ(run().stats.misses, 0);
    // Beside them, an empty lane is a miss once the column moves again.
    spawner().isPaused = false;
    auto& physics = g.world().system<platform::Physics2D>();
    for (const std::int32_t x : kLaneX) {
        const platform::Vec2 at{static_cast<float>(x), TapLineY()};
        if (physics.OverlapPoint(at)) continue;
        Press(at, 5);
        break;
    }
    EXPECT_FALSE(spawner().isRunNotes);
}

TEST_F(ModesTest, EndlessLapsSpeedUpTenPercentEachUpToTheCap) {
    spawner().isRunNotes = false;
    g.scene.data->SetLevel_BestStar(0, 3);
    ASSERT_TRUE(PlayerOptions::SetEndlessMode(*g.scene.data, true));
    ASSERT_TRUE(g.LoadSong(0));
    g.PressStart();
    ASSERT_TRUE(run().isEndless);
    const float base = spawner().Speed;
    // The song's last tile leaves the field and gives every star still owed.
    spawner().countTap = spawner().totalNotes - 1;
    spawner().SpawnNext(*spawner().lstNotesPool[0]);
    g.tw.Frame();
    EXPECT_EQ(run().iLaps, 1);
    EXPECT_FLOAT_EQ(spawner().Speed, base * 1.1f);
    EXPECT_TRUE(spawner().isRunNotes) << "the song starts again at once";
    EXPECT_EQ(spawner().countTap, 0);
    // Laps 7 and 8: 1.1^7 is under the cap, 1.1^8 is past it.
    run().iLaps = 6;
    run().NextLap();
    EXPECT_NEAR(spawner().Speed, base * 1.9487171f, 0.01f);
    for (int i = 0; i < 3; ++i)
        run().UpStar();
    g.tw.Frame();
    EXPECT_EQ(run().iLaps, 8);
    EXPECT_FLOAT_EQ(spawner().Speed, base * GamePlayManager::kLapSpeedCap);
    EXPECT_EQ(run().iStar, 3);
    // The results store the laps and put the speed back.
    run().ShowEndGame_Scene();
    EXPECT_EQ(g.scene.data->GetLevel_BestLaps(0), 8);
    EXPECT_FLOAT_EQ(spawner().Speed, base);
}

TEST_F(ModesTest, EndlessNeedsASongFinishedWithThreeStars) {
    ASSERT_TRUE(PlayerOptions::SetEndlessMode(*g.scene.data, true));
    ASSERT_TRUE(g.LoadSong(0));
    g.PressStart();
    EXPECT_FALSE(run().isEndless);
    for (int i = 0; i < 3; ++i)
        run().UpStar();
    g.tw.Frame();
    EXPECT_EQ(run().iLaps, 0);
}

}  // namespace
}  // namespace keyrain
