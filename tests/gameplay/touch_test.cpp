#include <gtest/gtest.h>

#include <cmath>

#include "gameplay/auto_play.h"
#include "gameplay/info_node.h"
#include "gameplay/play_manager.h"
#include "menu/theme_manager.h"
#include "play_ui/effect_on_game.h"
#include "shell/loader.h"
#include "support/game/game_fixture.h"

namespace keyrain {
namespace {

using testing::GameFixture;

// Two long tiles side by side in time, so two are on screen at once.
std::vector<testing::TestTile> LongPairs() {
    std::vector<testing::TestTile> tiles;
    for (int i = 0; i < 12; ++i)
        tiles.push_back({i * 100, 300, {{60 + i, 0}}});
    return tiles;
}

struct TouchTest : ::testing::Test {
    explicit TouchTest(platform::DeviceKind kind = platform::DeviceKind::Android)
        : g({testing::ChartText(100, LongPairs())}, kind) {}
    void SetUp() override {
        g.scene.loader->LoadToPlay(0);
        ASSERT_TRUE(g.RunUntil(
            [] { return SpawnNode::isLoadDone && !Loader::Get().gameObject().activeSelf(); }, 2));
        // The start button is gone once a run has begun; here nobody pressed it.
        GamePlayManager::Get().Theming->ButtonStart->SetActive(false);
        // Bring the first tiles into view with the column standing still.
        SpawnNode::Get().transform().SetLocalY(-500);
        PlayManager::isActiveTouch = true;
        g.tw.Frame();
    }
    InfoNode& Seated(int i) { return *SpawnNode::Get().lstNotesPool[static_cast<std::size_t>(i)]; }
    // No score yet, and the column running with the tile `above` the Perfect point.
    void StandAbovePerfect(InfoNode& n, float above) {
        GamePlayManager::Get().iScore = 0;
        GamePlayManager::Get().iCombo = 0;
        SpawnNode& spawner = SpawnNode::Get();
        spawner.isRunNotes = true;
        const float perfect = static_cast<float>(EffectOnGame::Get().PosPerfect);
        spawner.transform().Translate({0, perfect + above - n.transform().position().y, 0});
    }
    // A finger down over the tile at `fingerY` (world) and up again: the points it scored.
    int TapScore(InfoNode& n, float fingerY, double eventTime = 0) {
        const platform::Vec3 p = n.transform().position();
        g.input().InjectTouchDown(7, g.input().camera().WorldToScreen({p.x, fingerY}), eventTime);
        g.tw.Frame();
        EXPECT_TRUE(n.isTouchDown);
        const int points = GamePlayManager::Get().iScore;
        g.input().InjectTouchUp(7, {});
        g.tw.Frame();
        return points;
    }
    platform::Vec2 Px(const InfoNode& n) {
        const platform::Vec3 p = n.transform().position();
        return g.input().camera().WorldToScreen({p.x, p.y + 20});
    }
    GameFixture g;
};

TEST_F(TouchTest, TwoFingersInOneFrameEachPressAndReleaseTheirOwnTile) {
    InfoNode& a = Seated(0);
    InfoNode& b = Seated(1);
    ASSERT_TRUE(a.isLongNote && b.isLongNote);
    g.input().InjectTouchDown(1, Px(a));
    g.input().InjectTouchDown(2, Px(b));
    g.tw.Frame();
    EXPECT_TRUE(a.isTouchDown);
    EXPECT_TRUE(b.isTouchDown);
    EXPECT_EQ(PlayManager::Get().lstTouches.size(), 2u);
    EXPECT_TRUE(SpawnNode::Get().isRunNotes) << "a press on a tile sets the column going";
    auto& tweens = g.world().system<platform::Tweens>();
    EXPECT_TRUE(tweens.IsTweening(b.rectNoteTap->gameObject()));
    g.input().InjectTouchUp(1, Px(a));
    g.tw.Frame();
    EXPECT_FALSE(tweens.IsTweening(a.rectNoteTap->gameObject()))
        << "lifting finger 1 releases its tile";
    EXPECT_TRUE(tweens.IsTweening(b.rectNoteTap->gameObject())) << "and only its tile";
    ASSERT_EQ(PlayManager::Get().lstTouches.size(), 1u);
    EXPECT_EQ(PlayManager::Get().lstTouches[0].idTouch, 2);
}

TEST_F(TouchTest, ASecondFingerOnATouchedTileIsBoundAndCountedButTheTileIgnoresIt) {
    InfoNode& a = Seated(0);
    g.Tap(g.input().camera().ScreenToWorld(Px(a)), 1);
    const int notes = GamePlayManager::Get().iNotes;
    const int score = GamePlayManager::Get().iScore;
    g.input().InjectTouchDown(2, Px(a));
    g.tw.Frame();
    EXPECT_EQ(GamePlayManager::Get().iNotes, notes + 1);
    EXPECT_EQ(GamePlayManager::Get().iScore, score) << "no second rating";
    EXPECT_EQ(PlayManager::Get().lstTouches.size(), 1u);
}

TEST_F(TouchTest, APressOnAButtonAboveATileIsTheButtons) {
    InfoNode& b = Seated(1);
    platform::GameObject& button = *GamePlayManager::Get().Theming->ButtonStart;
    button.SetActive(true);
    button.transform().SetPosition(b.transform().position() + platform::Vec3{0, 20, 0});
    g.Tap(g.input().camera().ScreenToWorld(Px(b)), 1);
    EXPECT_FALSE(b.isTouchDown);
}

TEST_F(TouchTest, WithInputOffNothingIsPressedAndEmptySpaceIsNeverAMiss) {
    PlayManager::isActiveTouch = false;
    g.Tap(g.input().camera().ScreenToWorld(Px(Seated(0))), 1);
    EXPECT_FALSE(Seated(0).isTouchDown);
    EXPECT_FALSE(SpawnNode::Get().isRunNotes);
    PlayManager::isActiveTouch = true;
    g.Tap({-270, -620}, 2);  // below every seated tile
    g.Tap({270, -620}, 3);
    EXPECT_EQ(GamePlayManager::Get().iNotes, 0);
    EXPECT_EQ(GamePlayManager::Get().stats.misses, 0);
    EXPECT_FALSE(SpawnNode::Get().isRunNotes);
}

// A finger that came down between two frames is judged where the scrolling
// column had the tile at that moment, not where the next frame finds it: with
// the event's time known the same tap is a Perfect, without it a Great.
TEST_F(TouchTest, ATapIsRatedWhereTheTileWasWhenTheFingerCameDown) {
    struct Case {
        int tile;
        double eventTime;  // 0: not known
        int points;
    };
    for (const Case c : {Case{0, 10.1, 5}, Case{1, 0, 2}}) {
        SCOPED_TRACE(c.eventTime);
        InfoNode& a = Seated(c.tile);
        // The tile stands 200 above the Perfect point now; a press 0.1 s into
        // the frame finds it 0.1 s of scrolling lower.
        StandAbovePerfect(a, 200);
        const float lead = SpawnNode::Get().Speed * 0.1f;
        g.input().SetFrameTimes(10.0, 10.0 + 1.0 / 60.0 + 0.1);
        const float y = a.transform().position().y;
        const float fingerY = c.eventTime > 0 ? y - lead + 20 : y + 20;
        const float ratedAt = 200 - (c.eventTime > 0 ? lead : 0);
        EXPECT_EQ(TapScore(a, fingerY, c.eventTime), c.points)
            << "rated " << ratedAt << " from Perfect";
    }
}

// The timing page's shift takes every tap as that much earlier: a player whose taps come
// 0.1 s late has the tile judged where it stood 0.1 s before the press. The autoplay's
// presses land on time and are not shifted.
TEST_F(TouchTest, TheStoredTapShiftJudgesATapThatMuchEarlier) {
    struct Case {
        int tile;
        double shift;
        bool autoplay;
        int points;
    };
    for (const Case c : {Case{0, 0.1, false, 5}, Case{1, 0, false, 2}, Case{2, 0.1, true, 2}}) {
        SCOPED_TRACE(::testing::Message() << c.shift << (c.autoplay ? " autoplay" : ""));
        PlayManager::tapShift = c.shift;
        AutoPlay::playing = c.autoplay ? 1 : 0;
        InfoNode& a = Seated(c.tile);
        // The tile has fallen 200 past the Perfect point; 0.1 s of scrolling is 150 of it.
        StandAbovePerfect(a, -200);
        const float lead = c.autoplay ? 0 : -SpawnNode::Get().Speed * static_cast<float>(c.shift);
        EXPECT_EQ(TapScore(a, a.transform().position().y - lead + 20), c.points);
    }
    PlayManager::tapShift = 0;
    AutoPlay::playing = 0;
}

struct MouseTest : TouchTest {
    MouseTest() : TouchTest(platform::DeviceKind::Other) {}
};

TEST_F(MouseTest, TheReleaseGoesToTheLastTilePressedWithTheMouse) {
    InfoNode& a = Seated(0);
    g.input().InjectMouseDown(Px(a));
    g.tw.Frame();
    ASSERT_TRUE(a.isTouchDown);
    EXPECT_EQ(PlayManager::Get().NodeTouch, &a);
    EXPECT_TRUE(PlayManager::Get().lstTouches.empty()) << "the mouse path binds no finger";
    auto& tweens = g.world().system<platform::Tweens>();
    EXPECT_TRUE(tweens.IsTweening(a.rectNoteTap->gameObject()));
    g.input().InjectMouseUp(Px(a));
    g.tw.Frame();
    EXPECT_FALSE(tweens.IsTweening(a.rectNoteTap->gameObject()));
}

// A seated tile's lane, 0 to 3 from the left.
int LaneOf(const InfoNode& n) {
    return static_cast<int>(std::lround((n.transform().position().x + 270) / 180));
}

// A double, a long tile, then single tiles: what a lane key meets on the tap line.
std::vector<testing::TestTile> KeyChart() {
    std::vector<testing::TestTile> tiles{{0, 100, {{60, 0}, {67, 25}}}, {100, 300, {{62, 0}}}};
    for (int i = 4; i < 16; ++i)
        tiles.push_back({i * 100, 100, {{60 + i % 12, 0}}});
    return tiles;
}

struct LaneKeyTest : ::testing::Test {
    GameFixture g{{testing::ChartText(100, KeyChart())}, platform::DeviceKind::Other};
    void SetUp() override {
        g.scene.loader->LoadToPlay(0);
        ASSERT_TRUE(g.RunUntil(
            [] { return SpawnNode::isLoadDone && !Loader::Get().gameObject().activeSelf(); }, 2));
        GamePlayManager::Get().Theming->ButtonStart->SetActive(false);
        PlayManager::isActiveTouch = true;
    }
};

// A lane key is a finger resting on the tap line of its lane: it presses the tile that
// covers the line there, rated as a touch at that point, and nothing when none does.
TEST_F(LaneKeyTest, AKeyPressesWhatCoversTheTapLineOfItsLane) {
    struct Case {
        const char* what;
        int tile;      // in the pool of five, 0 the double, 1 the long tile
        bool partner;  // the key of the double's partner lane
        float bottom;  // the tile's bottom edge over the tap line, in tile heights
        bool pressed;  // the tile went down
        int points;    // scored by the press
        bool held;     // still held while the key is down
    };
    // Bottom up, so no untouched tile is ever taken past the field's bottom (a miss).
    const Case cases[] = {
        {"a double's partner", 0, true, -0.5f, false, 5, false},
        {"a double's tile", 0, false, -0.5f, true, 5, false},
        {"a long tile", 1, false, -0.2f, true, 5, true},
        {"centred on it", 2, false, -0.5f, true, 5, false},
        {"its top edge just over it", 3, false, -0.9f, true, 2, false},
        {"above the line", 4, false, 0.1f, false, 0, false},
        {"below the line", 4, false, -1.1f, false, 0, false},
    };
    SpawnNode& spawner = SpawnNode::Get();
    GamePlayManager& run = GamePlayManager::Get();
    auto& tweens = g.world().system<platform::Tweens>();
    const float line = run.LineTap->position().y;
    const auto S = static_cast<float>(spawner.sizeNode);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InfoNode& n = *spawner.lstNotesPool[static_cast<std::size_t>(c.tile)];
        ASSERT_TRUE(n.gameObject().activeInHierarchy());
        // The column stands with the tile where the case puts it.
        spawner.isRunNotes = false;
        spawner.transform().Translate({0, line + c.bottom * S - n.transform().position().y, 0});
        run.iScore = 0;
        run.iCombo = 0;
        g.tw.Frame();
        const float x =
            c.partner ? n.nodeDouble->transform().position().x : n.transform().position().x;
        const int lane = static_cast<int>(std::lround((x + 270) / 180));
        PlayManager::Get().KeyLane(lane, true);
        g.tw.Frame();
        EXPECT_EQ(n.isTouchDown, c.pressed);
        EXPECT_EQ(run.iScore, c.points);
        EXPECT_EQ(tweens.IsTweening(n.rectNoteTap->gameObject()), c.held);
        PlayManager::Get().KeyLane(lane, false);
        g.tw.Frame();
        EXPECT_FALSE(tweens.IsTweening(n.rectNoteTap->gameObject())) << "let go with the key";
        EXPECT_TRUE(PlayManager::Get().lstTouches.empty());
    }
    EXPECT_EQ(run.stats.misses, 0);
}

TEST_F(MouseTest, LaneKeysPressNothingWhileInputIsOffButStillLetGo) {
    InfoNode& a = Seated(0);
    auto& keys = PlayManager::Get();
    keys.KeyLane(LaneOf(a), true);
    g.tw.Frame();
    ASSERT_EQ(keys.lstTouches.size(), 1u);
    PlayManager::isActiveTouch = false;
    keys.KeyLane(LaneOf(a), false);
    for (int lane = 0; lane < kLaneCount; ++lane)
        keys.KeyLane(lane, true);
    keys.KeyLane(7, true);  // no such lane
    g.tw.Frame();
    EXPECT_TRUE(keys.lstTouches.empty()) << "the held tile is let go";
    for (int i = 1; i < 4; ++i)
        EXPECT_FALSE(Seated(i).isTouchDown);
}

}  // namespace
}  // namespace keyrain
