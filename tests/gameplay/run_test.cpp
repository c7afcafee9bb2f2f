/*
 * Plays whole runs in a simulated game and checks what the player would see, hear and be paid. A
 * test loads a song, polls Loaded until the start button is up, then either taps by hand after
 * Start or leaves the playing to AutoPlay, stepping frames until a condition holds or its time
 * runs out. The result arrives through the callback that Watch installs, so Watch comes before the
 * results can open. The rest is read from the game's singletons while the GameFixture is alive.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <set>

#include "audio/sfx_manager.h"
#include "gameplay/auto_play.h"
#include "gameplay/info_node.h"
#include "menu/theme_manager.h"
#include "platform/audio/audio_recording.h"
#include "platform/render/image.h"
#include "play_ui/effect_on_game.h"
#include "play_ui/scene_continues.h"
#include "play_ui/scene_end_game.h"
#include "shell/loader.h"
#include "support/game/game_fixture.h"

namespace keyrain {
namespace {

using testing::GameFixture;

struct Outcome {
    // Zeros are possible results too, so score and stars count only once this is true.
    bool shown = false;
    int score = 0, stars = 0;
};

// The callback writes through a reference, so out has to outlive the frames stepped afterwards. It
// replaces whatever onShown held before.
void Watch(GameFixture& g, Outcome& out) {
    g.scene.results->onShown = [&out](int, int score, int stars) {
        out.shown = true;
        out.score = score;
        out.stars = stars;
    };
}

// Loaded and uncovered: the start button waits on the tap line.
bool Loaded() {
    ThemeManager* theme = GamePlayManager::Get().Theming;
    return theme && theme->ButtonStart->activeInHierarchy() &&
           !Loader::Get().gameObject().activeSelf();
}

TEST(Run, AutoplayTapsEveryTilePerfectlyAndEndsOnThreeStars) {
    GameFixture g({testing::ChartText(100, testing::SingleTiles(30))});
    Outcome out;
    Watch(g, out);
    g.scene.loader->LoadToPlay(0);
    ASSERT_TRUE(g.RunUntil([&] { return Loaded(); }, 2)) << "the song never finished loading";
    // Nobody taps the start button in this test: AutoPlay also sets the run going.
    g.world().CreateObject("AutoPlay").AddComponent<AutoPlay>();
    ASSERT_TRUE(g.RunUntil([&] { return out.shown; }, 60));
    EXPECT_EQ(out.stars, 3);
    const auto& stats = GamePlayManager::Get().stats;
    EXPECT_EQ(stats.misses, 0);
    EXPECT_EQ(stats.taps, 30);
    EXPECT_EQ(stats.maxCombo, 30);
    // 30 Perfects from an empty combo: ten at 5, ten at 6, ten at 7.
    EXPECT_EQ(out.score, 180);
    EXPECT_EQ(DataManager::Get().GetLevel_BestStar(0), 3);
    EXPECT_EQ(DataManager::Get().GetLevel_HightScore(0), 180);
    // Whole-number division: 180 / 100 pays 1 coin for the score and the gold rain adds 30, so 31
    // in all, counted from an empty purse.
    EXPECT_EQ(DataManager::Get().GetGold(), 180 / 100 + 30) << "the gold rain was not tapped";
}

}  // namespace
}  // namespace keyrain

namespace keyrain {
namespace {

using testing::GameFixture;
using testing::TestTile;

// Loads song 0 and presses the start button.
void Start(GameFixture& g) {
    // ASSERT needs a void function, so the helper returns nothing; a failure ends the helper, not
    // the test that called it.
    g.scene.loader->LoadToPlay(0);
    ASSERT_TRUE(g.RunUntil([] { return Loaded(); }, 2));
    g.Tap(GamePlayManager::Get().Theming->ButtonStart->transform().position().xy(), 99);
    ASSERT_TRUE(SpawnNode::Get().isRunNotes) << "the start button did not start the run";
    ASSERT_TRUE(PlayManager::isActiveTouch);
}

// The pool tile showing record k of the song, if it is seated.
InfoNode* TileOf(int k) {
    // Tiles are matched by the address of their key data, not its contents: charts here repeat the
    // same note, so equal values would not tell two tiles apart. This relies on a seated node's
    // lstKey pointing at the record's own storage.
    const auto& record = SpawnNode::Get().lstTiles.at(static_cast<std::size_t>(k));
    for (InfoNode* node : SpawnNode::Get().lstNotesPool)
        if (node->gameObject().activeSelf() && node->lstKey.data() == record.lstKey.data())
            return node;
    return nullptr;
}

// Where to press a tile: just above its bottom edge.
platform::Vec2 PressPoint(const InfoNode& node) {
    // The 12 units count in the long-tile tests: the bar has only the part above the press left to
    // fill.
    const platform::Vec3 p = node.transform().position();
    return {p.x, p.y + 12};
}

// Runs until the tile's bottom reaches the Perfect point.
bool ReachPerfect(GameFixture& g, const InfoNode& node) {
    const float perfect = static_cast<float>(EffectOnGame::Get().PosPerfect);
    // The tile falls 25 units a frame (1500/s at 60 frames a second), so the first frame that
    // passes this test leaves it between 20 above the point and 5 below, well inside the Perfect
    // limit.
    return g.RunUntil([&] { return node.transform().position().y <= perfect + 20; }, 10);
}

platform::RecordingBackend& Audio(GameFixture& g) {
    // The cast is unchecked: it rests on GameFixture supplying a RecordingBackend as its audio
    // service.
    return static_cast<platform::RecordingBackend&>(*g.services.audio);
}

TEST(Run, AMissStopsLiftsBlinksAndOffersAContinueThatResumesOnTheNextPress) {
    GameFixture g({testing::ChartText(100, testing::SingleTiles(12))});
    Outcome out;
    Watch(g, out);
    Start(g);
    // This one node is followed throughout: a missed tile keeps its seat, so after the continue it
    // is the tile to press.
    InfoNode* first = TileOf(0);
    ASSERT_NE(first, nullptr);
    // Let the first tile fall out untouched. The miss is seen at the start of a
    // frame, before anything moves: where the column stood before that frame.
    float stoppedAt = 0, tileAt = 0;
    ASSERT_TRUE(g.RunUntil(
        [&] {
            // Leaves before the two values are updated, so they keep what was read while the
            // column still ran.
            if (!SpawnNode::Get().isRunNotes) return true;
            stoppedAt = SpawnNode::Get().transform().localPosition().y;
            tileAt = first->transform().position().y;
            return false;
        },
        5));
    EXPECT_FALSE(PlayManager::isActiveTouch);
    // Long enough for the lift to finish, yet short of the blink's end.
    g.tw.Run(0.5);
    // By its height, and on up until its bottom is clear of the offer's buttons.
    const float lift = std::max(320.f, SpawnNode::Get().yLoseRest - tileAt);
    // One tile is 320 high. This makes sure the miss takes the other side of the max, yLoseRest -
    // tileAt; at exactly 320 that side would go untested.
    EXPECT_GT(lift, 320.f) << "its height alone leaves it under No, thanks";
    EXPECT_NEAR(SpawnNode::Get().transform().localPosition().y, stoppedAt + lift, 1)
        << "lifted into sight";
    EXPECT_FALSE(g.scene.continues->gameObject().activeSelf()) << "the offer waits for the blink";
    ASSERT_TRUE(g.RunUntil([&] { return g.scene.continues->gameObject().activeSelf(); }, 1));
    EXPECT_FLOAT_EQ(first->imgNote->alpha(), 1) << "the blink ends with the tile visible";
    EXPECT_EQ(GamePlayManager::Get().stats.misses, 1);

    // Continue: the column moves back one tile and stands until a press.
    g.Tap(g.scene.continues->rectButton->position().xy(), 7);
    ASSERT_TRUE(g.RunUntil([] { return PlayManager::isActiveTouch; }, 1));
    EXPECT_FALSE(g.scene.continues->gameObject().activeSelf());
    EXPECT_NEAR(SpawnNode::Get().transform().localPosition().y, stoppedAt + lift + 320, 1);
    // Input is on again by now, so only the lack of a press can be holding the column.
    g.tw.Run(0.5);
    EXPECT_FALSE(SpawnNode::Get().isRunNotes) << "the column stands until a tile is pressed";
    g.Tap({300, -600}, 8);  // empty space starts nothing
    EXPECT_FALSE(SpawnNode::Get().isRunNotes);
    g.Tap(PressPoint(*first), 9);
    EXPECT_TRUE(SpawnNode::Get().isRunNotes);
    EXPECT_TRUE(first->isTouchDown);

    // Miss again and decline: the results open (adverts off: no interstitial).
    ASSERT_TRUE(g.RunUntil([] { return !SpawnNode::Get().isRunNotes; }, 5));
    ASSERT_TRUE(g.RunUntil(
        [&] { return g.scene.continues->rectNothank->gameObject().activeInHierarchy(); }, 3));
    g.Tap(g.scene.continues->rectNothank->position().xy() + platform::Vec2{0, -40}, 10);
    ASSERT_TRUE(g.RunUntil([&] { return out.shown; }, 1));
    // The count carries on across the continue: one miss before it, one after.
    EXPECT_EQ(GamePlayManager::Get().stats.misses, 2);
    EXPECT_LT(out.stars, 3);
}

TEST(Run, LongTileFillsWhileHeldAndReleasingEarlyStopsItWithoutBonusOrLateNotes) {
    // Tile 0: a long tile of 4.5 tiles with a delayed note two tiles in; then singles.
    std::vector<TestTile> tiles{{0, 450, {{60, 0}, {64, 200}}}};
    for (int i = 0; i < 10; ++i)
        tiles.push_back({500 + i * 100, 100, {{62, 0}}});
    GameFixture g({testing::ChartText(100, tiles)});
    Start(g);
    InfoNode* tile = TileOf(0);
    ASSERT_TRUE(tile && tile->isLongNote);
    // 450 ticks at 100 to a tile make 4.5 tiles, and 4.5 * 320 = 1440 units.
    EXPECT_EQ(tile->sizeN, 1440);
    ASSERT_TRUE(ReachPerfect(g, *tile));
    const platform::Vec2 px = g.input().camera().WorldToScreen(PressPoint(*tile));
    g.input().InjectTouchDown(3, px);
    g.tw.Frame();
    ASSERT_TRUE(tile->isTouchDown);
    const double pressedAt = g.world().time();
    const int scoreAfterTap = GamePlayManager::Get().iScore;
    // 0.3 s at 1500/s fills 450 units on top of the 12 below the finger, about 462: past 400 and
    // far from full.
    g.tw.Run(0.3);
    const float bar = tile->rectNoteTap->size().y;
    EXPECT_GT(bar, 400);
    EXPECT_LT(bar, 1440);
    g.input().InjectTouchUp(3, px);
    g.tw.Frame();
    const float stopped = tile->rectNoteTap->size().y;
    // Outlasts both things that must not happen: the bar would be full 0.95 s after the press, and
    // the late note is due after 0.427 s.
    g.tw.Run(1.5);
    EXPECT_FLOAT_EQ(tile->rectNoteTap->size().y, stopped) << "the bar stays where it was let go";
    EXPECT_EQ(GamePlayManager::Get().iScore, scoreAfterTap) << "no bonus for a released long tile";
    // The delayed note (2 tiles = 640 units at 1500/s = 0.427 s) was cancelled by the release.
    for (const auto* p : Audio(g).PlayedBetween(pressedAt, g.world().time()))
        EXPECT_NE(p->clip->name(), "SoundNotes/64");
}

TEST(Run, HeldLongTileScoresItsBonusAndDelayedNotesSoundOnTime) {
    std::vector<TestTile> tiles{{0, 450, {{60, 0}, {64, 200}}}};
    for (int i = 0; i < 10; ++i)
        tiles.push_back({500 + i * 100, 100, {{62, 0}}});
    GameFixture g({testing::ChartText(100, tiles)});
    Start(g);
    InfoNode* tile = TileOf(0);
    ASSERT_TRUE(ReachPerfect(g, *tile));
    g.input().InjectTouchDown(3, g.input().camera().WorldToScreen(PressPoint(*tile)));
    g.tw.Frame();
    const double pressedAt = g.world().time();
    const int scoreAfterTap = GamePlayManager::Get().iScore;
    g.tw.Run(1.2);  // (1440 - 12) / 1500 = 0.95 s to fill
    EXPECT_FLOAT_EQ(tile->rectNoteTap->size().y, 1440);
    // The finger is never lifted, so the bar reaches the top and the bonus of 5 is paid.
    EXPECT_EQ(GamePlayManager::Get().iScore, scoreAfterTap + 5);
    EXPECT_FALSE(tile->rectNoteLong->gameObject().activeSelf());
    // -1 means not heard, so a missing note fails the ASSERTs below instead of distorting the
    // difference.
    double tapNote = -1, delayed = -1;
    // The window opens 0.1 s early because pressedAt is read after the frame that handled the
    // press, and the tap note belongs to that frame.
    for (const auto* p : Audio(g).PlayedBetween(pressedAt - 0.1, g.world().time())) {
        if (p->clip->name() == "SoundNotes/60") tapNote = p->startTime;
        if (p->clip->name() == "SoundNotes/64") delayed = p->startTime;
    }
    ASSERT_GE(tapNote, 0);
    ASSERT_GE(delayed, 0);
    EXPECT_NEAR(delayed - tapNote, 640.0 / 1500.0, 1.0 / 60 + 1e-6) << "a delay of two tiles";
}

TEST(Run, APartnerSoundsTheNotesButTheTileMustStillBeTouched) {
    // A double: a tap note and one delayed by a quarter tile.
    std::vector<TestTile> tiles{{0, 100, {{60, 0}, {67, 25}}}};
    for (int i = 1; i < 10; ++i)
        tiles.push_back({i * 100, 100, {{62, 0}}});
    GameFixture g({testing::ChartText(100, tiles)});
    Start(g);
    InfoNode* tile = TileOf(0);
    ASSERT_TRUE(tile && tile->isDouble);
    ASSERT_TRUE(ReachPerfect(g, *tile));
    const double before = g.world().time();
    const platform::Vec3 partner = tile->nodeDouble->transform().position();
    g.Tap({partner.x, partner.y + 12}, 4);
    EXPECT_FALSE(tile->isTouchDown);
    EXPECT_TRUE(tile->isPlaySound);
    // A quarter tile is 80 units, 0.053 s at 1500/s, so 0.2 s leaves room for the second note and
    // for a wrong repeat of either.
    g.tw.Run(0.2);
    int sounded = 0;
    for (const auto* p : Audio(g).PlayedBetween(before, g.world().time()))
        if (p->clip->name() == "SoundNotes/60" || p->clip->name() == "SoundNotes/67") ++sounded;
    EXPECT_EQ(sounded, 2) << "both notes of the tile, once";
    ASSERT_TRUE(g.RunUntil([] { return !SpawnNode::Get().isRunNotes; }, 3))
        << "the untouched tile is a miss";
}

TEST(Run, RestartPlaysTheSameLanesFromTheStart) {
    GameFixture g({testing::ChartText(100, testing::SingleTiles(9))});
    Outcome out;
    Watch(g, out);
    g.scene.loader->LoadToPlay(0);
    ASSERT_TRUE(g.RunUntil([] { return Loaded(); }, 2));
    const float startY = SpawnNode::Get().transform().localPosition().y;
    // Copied out, so the lanes after the restart are compared with the first run's and not with
    // the list itself.
    std::vector<std::int32_t> lanes;
    for (const auto& r : SpawnNode::Get().lstTiles)
        lanes.push_back(r.xPos);
    g.world().CreateObject("AutoPlay").AddComponent<AutoPlay>();
    ASSERT_TRUE(g.RunUntil([&] { return out.shown; }, 30));
    g.scene.results->Replay_Click();
    ASSERT_TRUE(g.RunUntil([] { return Loaded(); }, 2));
    EXPECT_FLOAT_EQ(SpawnNode::Get().transform().localPosition().y, startY);
    EXPECT_EQ(SpawnNode::Get().countTap, 0);
    EXPECT_EQ(SpawnNode::Get().iStar, 0);
    for (std::size_t k = 0; k < lanes.size(); ++k)
        EXPECT_EQ(SpawnNode::Get().lstTiles[k].xPos, lanes[k]);
    // Autoplay pressed every tile in the first run, so a press carried over in a reused node would
    // show here.
    for (int k = 0; k < 5; ++k) {
        ASSERT_NE(TileOf(k), nullptr);
        EXPECT_FALSE(TileOf(k)->isTouchDown);
    }
}

}  // namespace
}  // namespace keyrain

namespace keyrain {
namespace {

TEST(Run, AShortSongAfterALongOneShowsOnlyItsOwnTiles) {
    testing::GameFixture g({testing::ChartText(100, testing::SingleTiles(20)),
                            testing::ChartText(100, testing::SingleTiles(3))});
    Outcome out;
    Watch(g, out);
    g.scene.loader->LoadToPlay(0);
    ASSERT_TRUE(g.RunUntil([] { return Loaded(); }, 2));
    // The first song is never played, so its tiles still fill the pool when this load begins.
    g.scene.loader->LoadToPlay(1);
    ASSERT_TRUE(g.RunUntil([] { return Loaded(); }, 2));
    int shown = 0;
    for (InfoNode* node : SpawnNode::Get().lstNotesPool)
        shown += node->gameObject().activeSelf() ? 1 : 0;
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(SpawnNode::Get().totalNotes, 3);
    // Five although the song has three tiles: the value is not capped by the song's length.
    EXPECT_EQ(SpawnNode::Get().idNodeShowed, 5);
    // A sixth of three tiles is 0 in whole numbers, and the run below must still finish with it.
    EXPECT_EQ(GamePlayManager::Get().numNoteConvertBG, 0);
    g.world().CreateObject("AutoPlay").AddComponent<AutoPlay>();
    ASSERT_TRUE(g.RunUntil([&] { return out.shown; }, 20));
    EXPECT_EQ(GamePlayManager::Get().stats.misses, 0);
    EXPECT_EQ(out.stars, 3);
}

// The note bank is loaded by the chart: a run holds its own notes (loaded before its
// first tap), the next song's run lets the others go, and a note of no chart still plays.
TEST(Run, HoldsOnlyTheNotesItsChartPlays) {
    testing::GameFixture g(
        {testing::ChartText(100, {{0, 100, {{60, 0}, {64, 50}}}, {100, 100, {{67, 0}}}}),
         testing::ChartText(100, {{0, 100, {{48, 0}}}, {100, 100, {{60, 0}}}})});
    // Slot k holds note k + 21, so note 60 sits in slot 39, and an empty slot is a note not
    // loaded. Comparing whole sets makes a surplus note fail as well as a missing one.
    auto loaded = [] {
        std::set<int> keys;
        const auto& notes = SfxManager::Get().lstSoundNotes;
        for (std::size_t k = 0; k < notes.size(); ++k)
            if (notes[k]) keys.insert(static_cast<int>(k) + 21);
        return keys;
    };
    EXPECT_TRUE(loaded().empty()) << "no note is loaded before a run";
    g.scene.loader->LoadToPlay(0);
    ASSERT_TRUE(g.RunUntil([] { return Loaded(); }, 2));
    EXPECT_EQ(loaded(), (std::set<int>{60, 64, 67}));
    // The bare pointer and the weak_ptr watch two clips without owning them. A shared_ptr would
    // itself keep note 64 alive, and expired() could not turn true.
    const platform::AudioClip* kept = SfxManager::Get().lstSoundNotes[60 - 21].get();
    const std::weak_ptr<const platform::AudioClip> dropped =
        SfxManager::Get().lstSoundNotes[64 - 21];
    g.scene.loader->LoadToPlay(1);
    ASSERT_TRUE(g.RunUntil([] { return Loaded(); }, 2));
    EXPECT_EQ(loaded(), (std::set<int>{48, 60}));
    EXPECT_EQ(SfxManager::Get().lstSoundNotes[60 - 21].get(), kept) << "kept, not read again";
    EXPECT_TRUE(dropped.expired()) << "nothing holds the last song's other notes";
    // Note 72 is in neither chart and its slot was empty just now, so this call has to get the
    // clip by itself.
    SfxManager::Get().PlaySoundNotes(72);
    const auto& audio = static_cast<platform::RecordingBackend&>(*g.services.audio);
    ASSERT_FALSE(audio.playbacks().empty());
    EXPECT_EQ(audio.playbacks().back().clip->name(), "SoundNotes/72");
}

}  // namespace
}  // namespace keyrain

namespace keyrain {
namespace {

// Every chart the reader takes leads to a run that ends: a third of one or two tiles is no
// tile, yet the last tile still gives the third star; the coarsest ticks and the longest
// silence the reader allows still reach the results.
TEST(Run, EveryReadableChartEndsOnItsThirdStar) {
    // With this many ticks to a tile, a start and a length of kMax are one tile each, and their
    // sum is already beyond a signed 32-bit integer.
    constexpr int kMax = std::numeric_limits<std::int32_t>::max();
    struct Case {
        const char* what;
        std::string chart;
        int taps;
    };
    const Case cases[] = {
        {"one tile", testing::ChartText(100, testing::SingleTiles(1)), 1},
        {"two tiles", testing::ChartText(100, testing::SingleTiles(2)), 2},
        {"the coarsest ticks", testing::ChartText(kMax, {{kMax, kMax, {{60, 0}}}}), 1},
        {"the longest silence",
         testing::ChartText(100, {{0, 100, {{60, 0}}}, {25600, 100, {{62, 0}}}}), 2},
    };
    for (const Case& c : cases) {
        // Each chart gets its own fixture, so no score or seated tile passes from one case to the
        // next.
        GameFixture g({c.chart});
        Outcome out;
        Watch(g, out);
        g.scene.loader->LoadToPlay(0);
        ASSERT_TRUE(g.RunUntil([] { return Loaded(); }, 2)) << c.what;
        g.world().CreateObject("AutoPlay").AddComponent<AutoPlay>();
        // The longest silence sets this limit: 25600 ticks are 256 tiles, 81920 units, about 55 s
        // at 1500/s.
        ASSERT_TRUE(g.RunUntil([&] { return out.shown; }, 120)) << c.what << ": no end";
        EXPECT_EQ(out.stars, 3) << c.what;
        EXPECT_EQ(GamePlayManager::Get().stats.taps, c.taps) << c.what;
        EXPECT_EQ(GamePlayManager::Get().stats.misses, 0) << c.what;
    }
}

}  // namespace
}  // namespace keyrain
