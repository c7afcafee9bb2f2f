// A kept run played again: the same outcome at any frame rate, a changed chart or a damaged
// file refused, and an empty replay that simply lets the first tile go.
#include <gtest/gtest.h>

#include <optional>

#include "gameplay/game_play_manager.h"
#include "gameplay/info_node.h"
#include "gameplay/replay_player.h"
#include "gameplay/spawn_node.h"
#include "play_ui/effect_on_game.h"
#include "play_ui/scene_continues.h"
#include "play_ui/scene_end_game.h"
#include "support/game/game_fixture.h"

namespace keyrain {
namespace {

using testing::GameFixture;

// Single tiles with a double and a long tile among them.
std::string Song(int longTileNote = 62) {
    std::vector<testing::TestTile> tiles;
    for (int i = 0; i < 30; ++i) {
        if (i == 6)
            tiles.push_back({i * 100, 100, {{60, 0}, {67, 25}}});
        else if (i == 12)
            tiles.push_back({i * 100, 200, {{longTileNote, 0}}});
        else if (i != 13)
            tiles.push_back({i * 100, 100, {{64 + i % 5, 0}}});
    }
    return testing::ChartText(100, tiles);
}

bool ResultsShown() {
    return SceneEndGame::Get().gameObject().activeInHierarchy();
}

// A player at 60 frames a second who presses each tile at its own distance from the Perfect
// point (early and late, into Great and Cool), holds the long tile a while, then stops playing
// at the 24th press: the tile is missed and the continue offer declined.
Replay Record() {
    GameFixture g{{Song()}};
    // A speed whose frame steps are not whole units: presses land anywhere, not on the rating
    // bounds exactly, where rounding would decide.
    SpawnNode::Get().Speed = 1501;
    EXPECT_TRUE(g.LoadSong(0));
    g.PressStart();
    constexpr std::array<float, 5> kAbove{0, 120, -90, 260, -200};
    const float perfect = static_cast<float>(EffectOnGame::Get().PosPerfect);
    int pressed = 0;
    std::optional<platform::FingerId> down;
    int holdFrames = 0;
    const bool ended = g.RunUntil(
        [&] {
            if (SceneContinues::Get().gameObject().activeInHierarchy())
                SceneContinues::Get().ButtonClose_Click();
            if (down && --holdFrames <= 0) {
                g.input().InjectTouchUp(*down, {});
                down.reset();
                return ResultsShown();
            }
            if (down || pressed >= 24 || !SpawnNode::Get().isRunNotes) return ResultsShown();
            InfoNode* low = nullptr;
            for (InfoNode* n : SpawnNode::Get().lstNotesPool)
                if (n->gameObject().activeInHierarchy() && !n->isTouchDown &&
                    (!low || n->transform().position().y < low->transform().position().y))
                    low = n;
            if (!low) return ResultsShown();
            const platform::Vec3 at = low->transform().position();
            if (at.y - perfect > kAbove[static_cast<std::size_t>(pressed) % kAbove.size()])
                return false;
            down = 100 + pressed++;
            holdFrames = low->isLongNote ? 20 : 1;
            g.input().InjectTouchDown(*down, g.input().camera().WorldToScreen({at.x, at.y + 20}));
            if (low->isDouble) {
                const platform::Vec3 p = low->nodeDouble->transform().position();
                g.input().InjectTouchDown(50, g.input().camera().WorldToScreen({p.x, p.y + 20}));
                g.input().InjectTouchUp(50, {});
            }
            return false;
        },
        60);
    EXPECT_TRUE(ended);
    return GamePlayManager::Get().replay;
}

struct Played {
    bool refused = false;
    std::string why;
    Replay outcome;
};

Played Play(const Replay& replay, float hz, const std::string& chart = Song()) {
    GameFixture g{{chart}};
    g.tw.clock = platform::FixedClock(1.0f / hz);
    for (int i = 0; i < 7; ++i)
        g.tw.random.NextU32();  // the game's generator has moved on since the recording
    Played out;
    auto& player = g.world().CreateObject("Replay").AddComponent<ReplayPlayer>();
    player.replay = replay;
    player.onRefused = [&out](const std::string& why) {
        out.refused = true;
        out.why = why;
    };
    player.Arm();
    g.scene.loader->LoadToPlay(0);
    g.RunUntil([&] { return out.refused || ResultsShown(); }, 60);
    out.outcome = GamePlayManager::Get().replay;
    return out;
}

TEST(Replay, ARunRecordedAt60HzComesOutTheSameAtAnyFrameRate) {
    const Replay recorded = Record();
    ASSERT_EQ(recorded.misses, 1);
    ASSERT_EQ(recorded.stars, 2);
    ASSERT_GT(recorded.score, 0);
    ASSERT_FALSE(recorded.overflowed);
    // Read back from its file, as a replay is played.
    const auto read = ReadReplay(WriteReplay(recorded));
    ASSERT_TRUE(read) << read.error();
    for (const float hz : {30.f, 60.f, 144.f, 240.f}) {
        SCOPED_TRACE(hz);
        const Played p = Play(read.value(), hz);
        ASSERT_FALSE(p.refused) << p.why;
        EXPECT_EQ(p.outcome.score, recorded.score);
        EXPECT_EQ(p.outcome.stars, recorded.stars);
        EXPECT_EQ(p.outcome.taps, recorded.taps);
        EXPECT_EQ(p.outcome.misses, recorded.misses);
        EXPECT_EQ(p.outcome.maxCombo, recorded.maxCombo);
    }
}

TEST(Replay, AnEmptyReplayLetsTheFirstTileGoAndEndsAtTheResults) {
    Replay empty = Record();
    empty.events.clear();
    const Played p = Play(empty, 60);
    ASSERT_FALSE(p.refused);
    EXPECT_EQ(p.outcome.score, 0);
    EXPECT_EQ(p.outcome.taps, 0);
    EXPECT_EQ(p.outcome.misses, 1);
}

TEST(Replay, AChangedChartIsRefused) {
    const Played p = Play(Record(), 60, Song(/*longTileNote=*/70));
    EXPECT_TRUE(p.refused);
    EXPECT_NE(p.why.find("chart has changed"), std::string::npos) << p.why;
}

// Home from the pause during a playback: the playback ends, and the next run is the player's.
TEST(Replay, LeavingAPlaybackEndsIt) {
    const Replay recorded = Record();
    GameFixture g{{Song()}};
    auto& player = g.world().CreateObject("Replay").AddComponent<ReplayPlayer>();
    player.replay = recorded;
    player.Arm();
    g.scene.loader->LoadToPlay(0);
    ASSERT_TRUE(g.RunUntil([] { return GamePlayManager::Get().iScore > 0; }, 10));
    EXPECT_TRUE(GamePlayManager::Get().isReplaying());
    ASSERT_NE(g.world().FindRoot("Replay"), nullptr);
    g.scene.loader->Pause_BackMenu();
    ASSERT_TRUE(g.RunUntil([&] { return g.AtMenu(); }, 5));
    g.tw.Frame();
    EXPECT_FALSE(GamePlayManager::Get().isReplaying());
    EXPECT_EQ(g.world().FindRoot("Replay"), nullptr);
}

TEST(Replay, ADamagedOrForeignFileIsRefusedWithItsReason) {
    Replay r;
    r.speed = 1500;
    r.events.push_back({0.5, ReplayEvent::Kind::Down, 1, 90, -200});
    const std::string good = WriteReplay(r);
    ASSERT_TRUE(ReadReplay(good));
    std::string flipped = good;
    flipped[flipped.find("1500")] = '2';
    struct Case {
        std::string text, says;
    };
    for (const Case& c : {Case{"", "not a replay"}, Case{"{\"a\":1}", "not a replay"},
                          Case{good.substr(0, good.size() / 2), "not a replay"},
                          Case{flipped, "checksum differs"}}) {
        const auto read = ReadReplay(c.text);
        ASSERT_FALSE(read) << c.text;
        EXPECT_NE(read.error().find(c.says), std::string::npos) << read.error();
    }
}

}  // namespace
}  // namespace keyrain
