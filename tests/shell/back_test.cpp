// "Back" (Escape, a phone's back key) on every screen of the whole game: which
// screen takes it and what it does there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/ads_manager.h"
#include "menu/game_menu_manager.h"
#include "menu/popup_ads_gold.h"
#include "menu/show_popup.h"
#include "menu/theme_manager.h"
#include "platform/core/tween.h"
#include "platform/render/graphic.h"
#include "play_ui/scene_continues.h"
#include "play_ui/scene_end_game.h"
#include "play_ui/scene_pause.h"
#include "shell/back_router.h"
#include "shell/loader.h"
#include "shell/message_box.h"
#include "support/game/game_fixture.h"

namespace keyrain {
namespace {

using testing::GameFixture;

// Goes by the whole parent chain, not the object's own flag, so a popup under a switched-off
// parent counts as hidden.
bool Shown(const platform::Component* c) {
    return c->gameObject().activeInHierarchy();
}

// Switches the menu on directly instead of sending the loader there, so no curtain is up to take
// back before the menu does.
void ToMenu(GameFixture& g) {
    g.scene.menu->SetActive(true);
}

// A miss as the column makes it: stopped, no touches, then the offer.
void MissAndOffer(GameFixture& g) {
    SpawnNode::Get().isRunNotes = false;
    PlayManager::isActiveTouch = false;
    g.scene.run->LoseContinues();
}

// Returns void because ASSERT_TRUE needs it. A failed load leaves only this helper: the case that
// called it still goes on, with the failure recorded.
void ToRun(GameFixture& g) {
    ASSERT_TRUE(g.LoadSong(0));
    g.PressStart();
}

// Each row puts up a screen, presses back once, then checks both the name the router recorded and
// the effect on the screens. Rows that stack two screens prove the order: with the notice over the
// continue offer, "notice" must be recorded and the offer must still be open.
TEST(Back, GoesToTheScreenOnTopAndDoesWhatItsOwnCloseWouldDo) {
    struct Case {
        const char* where;
        // Plain function pointers, so a row's lambdas can capture nothing and reach the game only
        // through the fixture or the singletons. ToMenu and ToRun fit as they are.
        void (*setup)(GameFixture&);
        const char* taken;
        bool (*after)(GameFixture&);  // what back did, a frame later
    };
    const Case cases[] = {
        {"a message over the menu",
         [](GameFixture& g) {
             ToMenu(g);
             g.scene.message->Show("Something to say");
         },
         "message", [](GameFixture& g) { return !g.scene.message->isShown(); }},
        {"the rate prompt over the menu",
         [](GameFixture& g) {
             ToMenu(g);
             g.scene.ratePrompt->Show();
         },
         "rate",
         [](GameFixture& g) { return !Shown(g.scene.ratePrompt) && Shown(g.scene.menuManager); }},
        {"the free-coins popup",
         [](GameFixture& g) {
             ToMenu(g);
             g.scene.adsGold->Show();
         },
         "coins", [](GameFixture& g) { return !Shown(g.scene.adsGold); }},
        {"the settings page",
         [](GameFixture& g) {
             ToMenu(g);
             g.scene.menuManager->ButtonMenuBottom(2);
         },
         "page", [](GameFixture& g) { return g.scene.menuManager->idMenuBoted == 0; }},
        {"the hot tab of the song list",
         [](GameFixture& g) {
             ToMenu(g);
             g.scene.menuManager->ButtonMenuTop(2);
         },
         "tab", [](GameFixture& g) { return g.scene.menuManager->idMenuToped == 0; }},
        {"the song list: asked before quitting", ToMenu, "menu",
         [](GameFixture& g) { return Shown(g.scene.quitPrompt); }},
        {"the quit question",
         [](GameFixture& g) {
             ToMenu(g);
             g.scene.quitPrompt->Show();
         },
         "quit", [](GameFixture& g) { return !Shown(g.scene.quitPrompt); }},
        {"a moving run", ToRun, "run",
         [](GameFixture& g) { return g.scene.pause->isPanelShown(); }},
        {"the pause panel",
         [](GameFixture& g) {
             ToRun(g);
             // The first back opens the panel, as in the moving run's row. The one under test is
             // the second, so the recorded name has to change from "run" to "pause".
             g.scene.back->Back();
             g.tw.Frame();
         },
         "pause", [](GameFixture& g) { return !g.scene.pause->isPanelShown(); }},
        {"a transition under the curtain",
         [](GameFixture& g) {
             ToMenu(g);
             // No frame runs between this and back, so the move has only just begun. The press
             // must stop at the curtain and not fall through to the menu, which would open the
             // quit question.
             g.scene.loader->LoadToPlay(0);
         },
         "curtain", [](GameFixture& g) { return !Shown(g.scene.quitPrompt); }},
        {"the results",
         [](GameFixture& g) {
             ToRun(g);
             g.scene.run->ShowEndGame_Scene();
         },
         "results",
         [](GameFixture& g) {
             // Going home takes the loader more than the one frame the loop gives, so this row
             // waits up to 1 s itself. The play field is looked at only once the menu is on.
             return g.RunUntil([&] { return g.scene.menu->activeSelf(); }, 1) &&
                    !g.scene.gameplay->activeSelf();
         }},
        {"the continue offer, before its decline shows",
         [](GameFixture& g) {
             ToRun(g);
             // Back follows with no frame in between, so the decline has had no time to show.
             MissAndOffer(g);
         },
         "continue",
         [](GameFixture& g) {
             // Still open, and its count pops to say it heard.
             return Shown(g.scene.continues) && g.world().system<platform::Tweens>().IsTweening(
                                                    g.scene.continues->txtCountCont->gameObject());
         }},
        {"the no-advert notice over the continue offer",
         [](GameFixture& g) {
             ToRun(g);
             MissAndOffer(g);
             // The condition is never true, so this simply plays 1.1 s, enough for the decline to
             // show. From then on back would close the offer if the notice did not take it first.
             g.RunUntil([] { return false; }, 1.1);
             AdsManager::Get().ConnectFail->SetActive(true);
         },
         "notice",
         [](GameFixture& g) {
             return !AdsManager::Get().isNoticeShown() && Shown(g.scene.continues);
         }},
        {"the no-advert notice over the menu",
         [](GameFixture& g) {
             ToMenu(g);
             AdsManager::Get().ConnectFail->SetActive(true);
         },
         "notice",
         [](GameFixture& g) {
             return !AdsManager::Get().isNoticeShown() && !Shown(g.scene.quitPrompt);
         }},
        {"the continue offer, its decline shown",
         [](GameFixture& g) {
             ToRun(g);
             MissAndOffer(g);
             g.RunUntil([] { return false; }, 1.1);
         },
         "continue", [](GameFixture& g) { return !Shown(g.scene.continues); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        // A new game for each row, so nothing left open by one can take back in the next.
        GameFixture g({testing::ChartText(100, testing::SingleTiles(40))});
        bool quit = false;
        g.scene.back->onQuit = [&quit] { quit = true; };
        c.setup(g);
        EXPECT_TRUE(g.scene.back->Back());
        EXPECT_EQ(g.scene.back->lastTaken(), c.taken);
        g.tw.Frame();
        EXPECT_TRUE(c.after(g));
        EXPECT_FALSE(quit) << "back alone never quits";
    }
}

TEST(Back, QuittingFromTheSongListIsAskedAndTheAnswerIsTheButtonsOwn) {
    GameFixture g({testing::ChartText(100, testing::SingleTiles(4))});
    int quits = 0;
    g.scene.back->onQuit = [&quits] { ++quits; };
    ToMenu(g);
    g.scene.back->Back();
    // The question is on screen before its canvas group accepts input, so the answer waits until a
    // player could give it.
    ASSERT_TRUE(g.RunUntil([&] { return g.scene.quitPrompt->canvasG->interactable(); }, 1));
    g.scene.root->Find("PopupQuit/Card/Stay")->GetComponent<platform::Button>()->Click();
    // Checked with no frame in between: Stay has to close the question within the click itself.
    EXPECT_FALSE(Shown(g.scene.quitPrompt));
    EXPECT_EQ(quits, 0);
    // Asked again after Stay, which shows that declining leaves the menu able to take back once
    // more.
    g.scene.back->Back();
    ASSERT_TRUE(g.RunUntil([&] { return g.scene.quitPrompt->canvasG->interactable(); }, 1));
    g.scene.root->Find("PopupQuit/Card/Quit")->GetComponent<platform::Button>()->Click();
    // A count rather than a flag, so a Quit that fired twice would fail too.
    EXPECT_EQ(quits, 1);
}

}  // namespace
}  // namespace keyrain
