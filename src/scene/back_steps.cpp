/*
 * Fills the back router with one step per screen, where a step returns true once it has taken the
 * press and false to pass it on. The order of the Add calls is the precedence: message and notice
 * first, then the curtain, popups, the run's screens and last the menu. A step placed too low
 * would let a screen beneath react first. The lambdas keep pointers taken now but read the
 * screens' state at each press.
 */
#include "scene/back_steps.h"

#include "ads/ads_manager.h"
#include "menu/game_menu_manager.h"
#include "menu/popup_ads_gold.h"
#include "menu/setting_manager.h"
#include "menu/show_popup.h"
#include "menu/timing_manager.h"
#include "play_ui/scene_continues.h"
#include "play_ui/scene_end_game.h"
#include "play_ui/scene_pause.h"
#include "scene/game_scene.h"
#include "shell/back_router.h"
#include "shell/loader.h"
#include "shell/message_box.h"

namespace keyrain::scene {

namespace {

// A null component counts as hidden, and so does an active one under an inactive parent.
bool Shown(const platform::Component* c) {
    return c && c->gameObject().activeInHierarchy();
}

// A popup takes the back by closing, as its own close button would.
template <class P>
void AddPopup(BackRouter& router, std::string_view name, P* popup) {
    router.Add(name, [popup] {
        if (!Shown(popup)) return false;
        popup->Hide_Click();
        return true;
    });
}

}  // namespace

void AddBackSteps(GameScene& s) {
    BackRouter& router = *s.back;
    MessageBox* message = s.message;
    router.Add("message", [message] {
        if (!Shown(message)) return false;
        message->Close_Click();
        return true;
    });
    // The no-advert notice stands over the screen that asked for the advert.
    router.Add("notice", [] {
        // Looked up at each press, so a manager that is absent simply passes the press on.
        AdsManager* ads = AdsManager::TryGet();
        if (!ads || !ads->isNoticeShown()) return false;
        ads->ButtonX_Fail();
        return true;
    });
    // A move under the curtain (start-up included) finishes first.
    Loader* loader = s.loader;
    // Takes the press without acting on it, so no step below runs while the loader is busy.
    router.Add("curtain", [loader] { return loader->isBusy(); });
    AddPopup(router, "quit", s.quitPrompt);
    AddPopup(router, "rate", s.ratePrompt);
    AddPopup(router, "coins", s.adsGold);

    ScenePause* pause = s.pause;
    // During the 3, 2, 1 count the panel is hidden, so this step passes and the press reaches
    // "run", whose RequestPause opens the panel again.
    router.Add("pause", [pause] {
        if (!pause->isPanelShown()) return false;
        pause->ButtonResume_Click();
        return true;
    });
    SceneEndGame* results = s.results;
    router.Add("results", [results] {
        if (!Shown(results)) return false;
        results->Home_Click();
        return true;
    });
    // The offer is declined by back only once its own decline button shows.
    SceneContinues* offer = s.continues;
    router.Add("continue", [offer] {
        if (!Shown(offer)) return false;
        if (offer->rectNothank && offer->rectNothank->gameObject().activeSelf())
            offer->ButtonClose_Click();
        else
            offer->BackTooEarly();
        return true;
    });
    // In a run back never leaves: it pauses where it can, else waits.
    platform::GameObject* field = s.gameplay;
    // Returns true even when the pause request is later dropped, which keeps the press from the
    // menu steps.
    router.Add("run", [field, pause] {
        if (!field->activeInHierarchy()) return false;
        pause->RequestPause();
        return true;
    });

    GameMenuManager* menu = s.menuManager;
    platform::GameObject* menuRoot = s.menu;
    TimingManager* timing = s.timing;
    router.Add("timing", [timing] {
        if (!timing || !timing->isOpen()) return false;
        timing->Close();
        return true;
    });
    // Looked up once, so the setting manager must be registered by now; otherwise "keys" passes
    // every press.
    SettingManager* settings = SettingManager::TryGet();
    router.Add("keys", [settings] {
        if (!settings || !settings->isKeysOpen()) return false;
        settings->CloseKeys();
        return true;
    });
    // Back unwinds the menu in stages: with idMenuBoted at 2, the first press selects 0. Once both
    // ids read 0, "page" and "tab" pass and "menu" opens the quit prompt.
    router.Add("page", [menu, menuRoot] {
        if (!menuRoot->activeInHierarchy() || menu->idMenuBoted == 0) return false;
        menu->ButtonMenuBottom(0);
        return true;
    });
    router.Add("tab", [menu, menuRoot] {
        if (!menuRoot->activeInHierarchy() || menu->idMenuToped == 0) return false;
        menu->ButtonMenuTop(0);
        return true;
    });
    ShowPopup* quit = s.quitPrompt;
    router.Add("menu", [menuRoot, quit] {
        if (!menuRoot->activeInHierarchy()) return false;
        quit->Show_Click();
        return true;
    });
}

}  // namespace keyrain::scene
