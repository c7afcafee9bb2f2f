// Pausing a run (Escape or a lost focus), resuming it and leaving it, and the
// hint lines of a first run and after a continue, on the whole game scene.
#include <gtest/gtest.h>

#include <string>

#include "gameplay/auto_play.h"
#include "gameplay/info_node.h"
#include "menu/show_popup.h"
#include "menu/theme_manager.h"
#include "platform/audio/audio_recording.h"
#include "platform/render/label.h"
#include "platform/store/settings_store.h"
#include "play_ui/play_hint.h"
#include "play_ui/scene_continues.h"
#include "play_ui/scene_end_game.h"
#include "play_ui/scene_pause.h"
#include "shell/back_router.h"
#include "shell/loader.h"
#include "support/game/game_fixture.h"

namespace keyrain {
namespace {

using testing::GameFixture;

// The ASSERT macros leave only the function they stand in, so a failure here or in the other
// helpers marks the test failed, but the test's own body goes on to its next line.
void Load(GameFixture& g) {
    ASSERT_TRUE(g.LoadSong(0)) << "the song never finished loading";
}

// Calls the button's own Click, so no pointer, hit test or frame is involved. That would work on a
// hidden button too, which is why the whole chain of parents has to be active first.
void Click(GameFixture& g, std::string_view path) {
    platform::GameObject* obj = g.scene.root->Find(path);
    ASSERT_NE(obj, nullptr) << path;
    ASSERT_TRUE(obj->activeInHierarchy()) << path;
    obj->GetComponent<platform::Button>()->Click();
}

// Height of the whole column within its parent. The tiles hang on it, so comparing this one number
// exactly tells whether anything moved during a pause.
float ColumnY() {
    return SpawnNode::Get().transform().localPosition().y;
}

// Gives the live map, not a snapshot: a test that wants to compare before and after has to copy
// it. The cast holds only while the fixture's store is the in-memory one.
const platform::SettingsMap& Stored(GameFixture& g) {
    return static_cast<platform::MemorySettingsStore&>(*g.services.store).values();
}

using Action = void (*)(GameFixture&);
void Escape(GameFixture& g) {
    g.scene.back->Back();
}
// Only queues the event in the input; the tests run a frame before they look for its effect.
void LoseFocus(GameFixture& g) {
    g.input().InjectFocusLost();
}
// Goes through the real input, unlike Click, because the point is who receives the press. The note
// count is taken before and after: if a tile under the button had also taken it, the count would
// have grown.
void PressPauseButton(GameFixture& g) {
    const platform::GameObject* button = g.scene.root->Find("GAMEPLAY/Pause/ButtonPause");
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->activeInHierarchy());
    const int notes = GamePlayManager::Get().iNotes;
    g.Tap(button->transform().position().xy(), 9);
    EXPECT_EQ(GamePlayManager::Get().iNotes, notes) << "the press is the button's, not a tile's";
}
void PressResume(GameFixture& g) {
    Click(g, "GAMEPLAY/Pause/PanelPause/Card/Resume");
}
// With the device's own mouse, as a desktop player does while the autoplay plays.
void ClickResume(GameFixture& g) {
    const platform::GameObject* resume =
        g.scene.root->Find("GAMEPLAY/Pause/PanelPause/Card/Resume");
    ASSERT_NE(resume, nullptr);
    // The button lives in world coordinates and the mouse in screen ones, hence the camera. A
    // frame runs between down and up so that the press is seen before its release; the release
    // itself is handled in the caller's next frame.
    const platform::Vec2 at = g.input().camera().WorldToScreen(resume->transform().position().xy());
    g.input().InjectMouseDown(at);
    g.tw.Frame();
    g.input().InjectMouseUp(at);
}

TEST(Pause, TheColumnStandsUntilTheCountAfterResumeThenTheRunGoesOnToItsEnd) {
    struct Case {
        const char* what;
        Action pause, resume;
        // Cases that name no device run as a phone; only the mouse case asks for the other kind.
        platform::DeviceKind kind = platform::DeviceKind::Android;
    };
    const Case cases[] = {
        {"Escape, then Escape", Escape, Escape},
        {"focus lost, then Resume", LoseFocus, PressResume},
        {"Escape, then Resume with the mouse", Escape, ClickResume, platform::DeviceKind::Other},
        {"the pause button, then Resume", PressPauseButton, PressResume},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new game for each case, so no pause state, score or stored setting passes from one way
        // of pausing to the next.
        GameFixture g({testing::ChartText(100, testing::SingleTiles(40))}, c.kind);
        bool shown = false;
        int stars = 0;
        // The results report through this callback. It tells the test that the run reached its
        // real end, and with how many stars.
        g.scene.results->onShown = [&](int, int, int s) {
            shown = true;
            stars = s;
        };
        Load(g);
        // Nothing else presses the start button here: the autoplay both starts the run and plays
        // its tiles.
        g.world().CreateObject("AutoPlay").AddComponent<AutoPlay>();
        // Eight of the forty tiles have passed, so the column is moving and plenty of song is left
        // to play after the pause.
        ASSERT_TRUE(g.RunUntil([] { return SpawnNode::Get().countTap >= 8; }, 20));
        ScenePause& pause = *g.scene.pause;
        c.pause(g);
        g.tw.Frame();
        ASSERT_TRUE(pause.isPanelShown());
        g.tw.Frame();  // a tile that left the field just before is judged in this frame
        // Taken only after the extra frame, so that a late judgement from before the pause is not
        // mistaken for progress made during it.
        const float y = ColumnY();
        const int passed = SpawnNode::Get().countTap, notes = GamePlayManager::Get().iNotes;
        // A condition that is never true makes RunUntil a plain wait. Its false result is expected
        // and is not checked, here and in the other waits of this kind.
        g.RunUntil([] { return false; }, 8);  // long enough to miss every tile on the field
        EXPECT_EQ(ColumnY(), y);
        EXPECT_EQ(SpawnNode::Get().countTap, passed);
        EXPECT_EQ(GamePlayManager::Get().iNotes, notes) << "no press reaches a tile";
        EXPECT_FALSE(g.scene.continues->gameObject().activeSelf()) << "nothing missed";
        EXPECT_TRUE(pause.isPanelShown());

        c.resume(g);
        g.tw.Frame();
        EXPECT_FALSE(pause.isPanelShown());
        // Two states are kept apart: the panel closes at once on resume, but the run stays paused
        // until the count is over. Code that asks only whether the panel is shown would let the
        // column go too early.
        ASSERT_TRUE(pause.isPaused()) << "counting back in";
        EXPECT_EQ(pause.txtCountResume->text(), "3");
        // Stops a tenth of a second before three count steps are over, and the next wait allows
        // 0.2 s, so the count has to end within a tenth of a second of its third step.
        g.RunUntil([] { return false; }, 3 * ScenePause::kCountStep - 0.1);
        EXPECT_EQ(ColumnY(), y) << "the column waits for the count";
        ASSERT_TRUE(g.RunUntil([&] { return !pause.isPaused(); }, 0.2));
        g.tw.Frame();
        // One frame at 60 a second moves the column down by Speed / 60, for instance 10 units at a
        // speed of 600. Had the eight paused seconds been made up for in one jump, the column
        // would be far below that.
        EXPECT_NEAR(ColumnY(), y - SpawnNode::Get().Speed / 60, 1) << "on from where it stood";
        ASSERT_TRUE(g.RunUntil([&] { return shown; }, 60));
        // All three stars and no miss show that neither the pause nor the tiles on the field at
        // that moment cost the player anything.
        EXPECT_EQ(stars, 3);
        EXPECT_EQ(GamePlayManager::Get().stats.misses, 0);
    }
}

// The count can itself be interrupted. Both ways of pausing have to cancel it and leave the column
// where the first pause put it.
TEST(Pause, BackOrALostFocusWhileCountingInOpensThePanelAgain) {
    for (Action again : {Escape, LoseFocus}) {
        GameFixture g({testing::ChartText(100, testing::SingleTiles(40))});
        Load(g);
        g.PressStart();
        // Lets the column get moving first: a pause taken where nothing moves would close without
        // a count, and there would be nothing to interrupt.
        g.RunUntil([] { return false; }, 0.3);
        Escape(g);
        g.tw.Frame();
        const float y = ColumnY();
        Escape(g);  // resume: the count starts
        // One of the count's three steps, so the second pause falls in the middle of it.
        g.RunUntil([] { return false; }, ScenePause::kCountStep);
        ASSERT_FALSE(g.scene.pause->isPanelShown());
        again(g);
        g.tw.Frame();
        EXPECT_TRUE(g.scene.pause->isPanelShown());
        EXPECT_FALSE(g.scene.pause->CountResume->activeSelf());
        // A count that kept running under the reopened panel would set the column going and change
        // its height.
        g.RunUntil([] { return false; }, 3);
        EXPECT_EQ(ColumnY(), y);
    }
}

TEST(Pause, NotesStillDueAndAHeldLongTileAreLetGoAndNothingSoundsWhilePaused) {
    // Tile 0 sounds note 60 at the press and note 72 half a tile later; tile 1 is long.
    GameFixture g({testing::ChartText(100, {{0, 100, {{60, 0}, {72, 50}}},
                                            {100, 300, {{62, 0}}},
                                            {400, 100, {{64, 0}}},
                                            {500, 100, {{65, 0}}},
                                            {600, 100, {{67, 0}}},
                                            {700, 100, {{69, 0}}}})});
    auto& audio = static_cast<platform::RecordingBackend&>(*g.services.audio);
    // Searches every playback recorded since the game began, so it answers whether a clip was ever
    // started, not whether it sounds now. Playbacks that are queued but not started do not count,
    // which is what separates a dropped note from a played one.
    auto sounded = [&](std::string_view clip) {
        for (const auto& p : audio.playbacks())
            if (p.clip && p.started() && p.clip->name().ends_with(clip)) return true;
        return false;
    };
    Load(g);
    // Before the start the first two pool entries are the chart's first two tiles. The check for a
    // long note guards that assumption for the second.
    InfoNode& first = *SpawnNode::Get().lstNotesPool[0];
    InfoNode& held = *SpawnNode::Get().lstNotesPool[1];
    ASSERT_TRUE(held.isLongNote);
    g.PressStart();
    // Both tiles in view: the first one near the tap line, the long one above it.
    ASSERT_TRUE(g.RunUntil([&] { return first.transform().position().y < -150; }, 3));
    // Pressing 20 units above the tile's own position lands on its body.
    g.Tap(first.transform().position().xy() + platform::Vec2{0, 20}, 1);
    ASSERT_TRUE(sounded("SoundNotes/60"));
    // The screen point is kept so that the finger can later be lifted where it went down, although
    // the tile may have moved since.
    const platform::Vec2 px =
        g.input().camera().WorldToScreen(held.transform().position().xy() + platform::Vec2{0, 20});
    // Finger 2 goes down and stays down through the whole pause, so the hold has to be ended by
    // the pause and not by a release.
    g.input().InjectTouchDown(2, px);
    g.tw.Frame();
    ASSERT_TRUE(held.isTouchDown);
    auto& tweens = g.world().system<platform::Tweens>();
    // A running hold is visible as a tween on the tile's rectNoteTap. The tween's end is how the
    // test later sees that the hold was let go.
    ASSERT_TRUE(tweens.IsTweening(held.rectNoteTap->gameObject()));
    // Taken while the hold is running, after both presses have scored. Any bonus paid for the hold
    // would make the final score differ.
    const int score = GamePlayManager::Get().iScore;

    Escape(g);
    g.tw.Frame();
    ASSERT_TRUE(g.scene.pause->isPanelShown());
    EXPECT_FALSE(tweens.IsTweening(held.rectNoteTap->gameObject())) << "the hold is let go";
    // Well past the moment note 72 was due. If the pause had only delayed it, the check after the
    // resume would still find it.
    g.RunUntil([] { return false; }, 3);
    EXPECT_FALSE(sounded("SoundNotes/72")) << "the note still due is dropped, not played late";
    // Lifted while still paused, so that after the resume no finger rests on the tile.
    g.input().InjectTouchUp(2, px);
    Escape(g);
    g.RunUntil([&] { return !g.scene.pause->isPaused(); }, 2);
    // Nobody plays the four tiles that follow, so the wait ends as soon as the held tile has
    // passed or the run has stopped. The next check tells which of the two happened.
    ASSERT_TRUE(g.RunUntil(
        [] { return SpawnNode::Get().countTap >= 2 || !SpawnNode::Get().isRunNotes; }, 3));
    EXPECT_TRUE(SpawnNode::Get().isRunNotes) << "a tile let go by the pause counts as played";
    EXPECT_FALSE(sounded("SoundNotes/72"));
    EXPECT_EQ(GamePlayManager::Get().iScore, score) << "no hold bonus for a hold let go";
}

TEST(Pause, HomeLeavesTheRunForTheMenuAndStoresNothing) {
    GameFixture g({testing::ChartText(100, testing::SingleTiles(40))});
    bool shown = false;
    g.scene.results->onShown = [&](int, int, int) { shown = true; };
    Load(g);
    g.world().CreateObject("AutoPlay").AddComponent<AutoPlay>();
    // Late enough in the song for a star to have been earned, so there is a result that could
    // wrongly be stored.
    ASSERT_TRUE(g.RunUntil([] { return SpawnNode::Get().countTap >= 15; }, 20));
    ASSERT_GE(GamePlayManager::Get().iStar, 1);
    // A copy on purpose: a reference would compare the map with itself and always match.
    const platform::SettingsMap before = Stored(g);
    Escape(g);
    g.tw.Frame();
    Click(g, "GAMEPLAY/Pause/PanelPause/Card/Home");
    ASSERT_TRUE(g.RunUntil([&] { return g.AtMenu(); }, 2));
    EXPECT_FALSE(g.scene.gameplay->activeSelf());
    EXPECT_FALSE(g.scene.pause->isPaused());
    EXPECT_FALSE(shown) << "no results for a run that did not end";
    EXPECT_FALSE(g.scene.ratePrompt->gameObject().activeSelf()) << "and no rate prompt";
    EXPECT_EQ(Stored(g), before);
    // Leaving also resets the run, so the menu and the next load do not start from the old score.
    EXPECT_EQ(GamePlayManager::Get().iScore, 0);
    EXPECT_FALSE(PlayManager::isActiveTouch);

    // The next run starts clean and plays to its end.
    Load(g);
    EXPECT_FALSE(g.scene.pause->isPaused());
    // The AutoPlay object added for the first run is still in the world and plays this one too.
    // The flag was still false after Home, so it can only have been set by this run's end.
    ASSERT_TRUE(g.RunUntil([&] { return shown; }, 60));
    EXPECT_EQ(GamePlayManager::Get().stats.misses, 0);
}

// The start screen is the case where paused and frozen differ: Back opens the panel, but there is
// no motion to hold, so no count is needed to give it back.
TEST(Pause, WhereNothingMovesBackOpensThePanelAndResumeClosesItAtOnce) {
    GameFixture g({testing::ChartText(100, testing::SingleTiles(40))});
    Load(g);
    ScenePause& pause = *g.scene.pause;
    LoseFocus(g);
    g.tw.Frame();
    EXPECT_FALSE(pause.isPaused()) << "before the start a lost focus pauses nothing";
    Escape(g);
    g.tw.Frame();
    ASSERT_TRUE(pause.isPanelShown());
    EXPECT_FALSE(pause.isFrozen());
    // No frame runs before the next check: the pause has to end within the click itself.
    PressResume(g);
    EXPECT_FALSE(pause.isPaused()) << "no count: nothing was moving";
    EXPECT_TRUE(GamePlayManager::Get().Theming->ButtonStart->activeSelf());
}

// Goes through the stages of one run in order: miss, offer, continue, third star. Each stage
// relies on the state left by the one before, so the steps cannot be reordered.
TEST(Pause, AMissTheContinueOfferAndTheEndOfASongAreNotPaused) {
    GameFixture g({testing::ChartText(100, testing::SingleTiles(12))});
    Load(g);
    g.PressStart();
    ScenePause& pause = *g.scene.pause;
    // Nobody plays: the first tile is missed and the offer opens.
    ASSERT_TRUE(g.RunUntil([] { return !SpawnNode::Get().isRunNotes; }, 5));
    // The column has already stopped by itself here, and a pause would get in the way of the miss
    // that is still playing out.
    Escape(g);
    g.tw.Frame();
    EXPECT_FALSE(pause.isPaused()) << "during the miss";
    ASSERT_TRUE(g.RunUntil([&] { return g.scene.continues->gameObject().activeSelf(); }, 3));
    Escape(g);
    g.tw.Frame();
    EXPECT_FALSE(pause.isPaused()) << "over the continue offer";
    EXPECT_TRUE(g.scene.continues->gameObject().activeSelf()) << "its decline is not shown yet";

    // A continue: the column stands until a press, so back pauses without a count.
    g.scene.continues->AdsDone_Reward();
    ASSERT_TRUE(g.RunUntil([] { return PlayManager::isActiveTouch; }, 1));
    Escape(g);
    g.tw.Frame();
    ASSERT_TRUE(pause.isPanelShown());
    // While the column waits for a press after a continue, this flag lets a touch start it. The
    // pause has to lower the flag and the resume has to raise it again, or the run could not go
    // on.
    EXPECT_FALSE(PlayManager::isActiveTouch) << "no press sets the column going under the panel";
    Escape(g);
    EXPECT_FALSE(pause.isPaused());
    EXPECT_TRUE(PlayManager::isActiveTouch);

    // The last second after the third star, then the results.
    g.world().CreateObject("AutoPlay").AddComponent<AutoPlay>();
    ASSERT_TRUE(g.RunUntil([] { return GamePlayManager::Get().iStar == 3; }, 30));
    Escape(g);
    g.tw.Frame();
    EXPECT_FALSE(pause.isPaused()) << "after the third star";
}

TEST(Hints, TheHowToLineShowsOnTheFirstRunEverUntilItStarts) {
    GameFixture g({testing::ChartText(100, testing::SingleTiles(12))});
    PlayHint& hint = *g.scene.hint;
    Load(g);
    EXPECT_TRUE(hint.HowTo->activeInHierarchy());
    EXPECT_EQ(hint.HowTo->Find("Text")->GetComponent<platform::Label>()->text(),
              "Tap the tiles, hold the long ones");
    g.RunUntil([] { return false; }, 1);
    EXPECT_TRUE(hint.HowTo->activeInHierarchy()) << "it waits for the player";
    g.PressStart();
    EXPECT_FALSE(hint.HowTo->activeSelf());
    // The start of the run, not the showing of the line, is what is checked to have set the stored
    // flag; the load after Home then finds it and leaves the line hidden.
    EXPECT_TRUE(DataManager::Get().Get_HowTo_Seen());

    // Home from the pause, then a new load: never again.
    Escape(g);
    g.tw.Frame();
    Click(g, "GAMEPLAY/Pause/PanelPause/Card/Home");
    ASSERT_TRUE(g.RunUntil([&] { return g.AtMenu(); }, 2));
    Load(g);
    EXPECT_FALSE(hint.HowTo->activeSelf());
}

// With a keyboard the how-to line comes with a line of the keys; on a phone it does not.
TEST(Hints, TheKeysLineShowsWithTheHowToLineWhenAKeyboardIsInUse) {
    // The device kind is the only difference between the two rounds, and the how-to line itself is
    // expected in both.
    for (const auto kind : {platform::DeviceKind::Other, platform::DeviceKind::Android}) {
        const bool keyboard = kind == platform::DeviceKind::Other;
        SCOPED_TRACE(keyboard ? "keyboard" : "phone");
        GameFixture g({testing::ChartText(100, testing::SingleTiles(12))}, kind);
        PlayHint& hint = *g.scene.hint;
        Load(g);
        EXPECT_TRUE(hint.HowTo->activeInHierarchy());
        EXPECT_EQ(hint.Keys->activeInHierarchy(), keyboard);
        GamePlayManager::Get().Theming->ButtonStart->GetComponent<platform::Button>()->Click();
        EXPECT_FALSE(hint.Keys->activeSelf()) << "gone with the how-to line";
    }
}

TEST(Hints, AfterAContinueTheGoOnLineShowsUntilAPressSetsTheColumnGoing) {
    GameFixture g({testing::ChartText(100, testing::SingleTiles(12))});
    PlayHint& hint = *g.scene.hint;
    Load(g);
    g.PressStart();
    ASSERT_TRUE(g.RunUntil([&] { return g.scene.continues->gameObject().activeSelf(); }, 5));
    EXPECT_FALSE(hint.GoOn->activeSelf()) << "not over the offer";
    // Calls the reward handler directly in place of watching an ad. The hint has to be up when the
    // call returns, as no frame runs before the check.
    g.scene.continues->AdsDone_Reward();
    EXPECT_TRUE(hint.GoOn->activeSelf());
    EXPECT_EQ(hint.GoOn->Find("Text")->GetComponent<platform::Label>()->text(),
              "Tap the tile to go on");
    g.RunUntil([] { return false; }, 2);
    EXPECT_TRUE(hint.GoOn->activeSelf()) << "until the player presses";
    // The pool can hold inactive tiles and ones already pressed, so both are skipped. The lowest
    // of the rest is the tile the player has to press next.
    InfoNode* lowest = nullptr;
    for (InfoNode* node : SpawnNode::Get().lstNotesPool)
        if (node->gameObject().activeSelf() && !node->isTouchDown &&
            (!lowest || node->transform().position().y < lowest->transform().position().y))
            lowest = node;
    ASSERT_NE(lowest, nullptr);
    g.Tap(lowest->transform().position().xy() + platform::Vec2{0, 20});
    // One press does both: it sets the column going and takes the hint away.
    EXPECT_TRUE(SpawnNode::Get().isRunNotes);
    EXPECT_FALSE(hint.GoOn->activeSelf());
}

}  // namespace
}  // namespace keyrain
