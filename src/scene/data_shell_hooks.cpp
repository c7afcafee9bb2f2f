/*
 * Connects the lower layers to the screens by filling their callback slots with lambdas, so the
 * store, the importer, the loader and start-up can call upwards without knowing who answers.
 * Screens passed in are captured as raw pointers and must outlive the last call of their hooks.
 * The message box, the run, the pause panel and the advert manager are instead looked up when a
 * hook fires, so binding may come before they are built. BindDataHooks and BindMySongsHooks fill
 * different slots of the same store, so neither undoes the other.
 */
#include "scene/data_shell_hooks.h"

#include <cstdint>
#include <string>

#include "ads/ads_manager.h"
#include "data/data_manager.h"
#include "gameplay/game_play_manager.h"
#include "menu/game_menu_manager.h"
#include "menu/list_level_v2.h"
#include "menu/money_counters.h"
#include "menu/popup_ads_gold.h"
#include "menu/show_popup.h"
#include "menu/song_importer.h"
#include "play_ui/scene_end_game.h"
#include "play_ui/scene_pause.h"
#include "shell/load_open.h"
#include "shell/loader.h"
#include "shell/message_box.h"

namespace keyrain::scene {

void BindDataHooks(DataManager& data, const DataScreens& screens) {
    // Each lambda copies the pointer, never `screens` itself: BuildGameScene passes a temporary
    // that is gone once this call returns.
    if (MoneyCounters* counters = screens.counters) {
        data.onMoneyShown = [counters](std::int32_t gold, std::int32_t star) {
            counters->ShowMoney(gold, star);
        };
        data.onGoldCounted = [counters](std::int32_t from, std::int32_t to) {
            counters->CountGold(from, to);
        };
    }
    if (PopupAdsGold* freeCoins = screens.freeCoins)
        data.onGoldShort = [freeCoins] { freeCoins->Show(); };
    if (ShowPopup* rate = screens.rate) data.onRateDue = [rate] { rate->Show(); };
    if (ListLevelV2* songs = screens.songs) {
        data.onSongsChanged = [songs] { songs->ReloadData(); };
        data.onCatalogueLoaded = [songs] { songs->LoadData(); };
    }
    data.onSaveFailedMessage = [](const std::string& message) {
        if (MessageBox* box = MessageBox::TryGet()) box->Show(message);
    };
    // Comes last, since the counters' hook has to be in place before the stored totals are told.
    data.LoadDataMoney();
}

void BindMySongsHooks(DataManager& data, GameMenuManager& menu, SongImporter& importer,
                      SceneEndGame& results) {
    GameMenuManager* m = &menu;
    SceneEndGame* r = &results;
    data.onCatalogueChanged = [m, r] {
        if (m->ListLevelMenu) m->ListLevelMenu->ReloadCatalogue();
        // The results' list holds the old records once it has been filled.
        if (r->ListLevel && r->isLoadingle) r->ListLevel->ReloadCatalogue();
        m->ShowMySongsEmpty();
    };
    // Captures nothing, so one lambda serves both the store and the importer; without a message
    // box the text is dropped.
    auto tell = [](const std::string& message) {
        if (MessageBox* box = MessageBox::TryGet()) box->Show(message);
    };
    data.onSongsRefused = tell;
    importer.onMessage = tell;
    importer.onAdded = [m](std::int32_t) {
        // Changes tab only while idMenuBoted is 0; at any other value the menu stays where it is.
        if (m->idMenuBoted == 0) m->ButtonMenuTop(GameMenuManager::kTabMine);
    };
}

void BindLoaderHooks(Loader& loader, ListLevelV2* songs) {
    Loader::Hooks& hooks = loader.hooks;
    hooks.loadRun = [](std::int32_t idLevel) { GamePlayManager::Get().LOAD_GAMEPLAY(idLevel); };
    hooks.restartRun = [] { GamePlayManager::Get().RestartGame(); };
    hooks.resetResults = [] { SceneEndGame::Get().ResetEndGame(); };
    hooks.closePause = [] {
        if (ScenePause* pause = ScenePause::TryGet()) pause->Close();
    };
    hooks.abandonRun = [] { GamePlayManager::Get().AbandonRun(); };
    if (songs) hooks.reloadSongs = [songs] { songs->ReloadData(); };
    hooks.showBanner = [] {
        if (AdsManager* ads = AdsManager::TryGet()) ads->Show_Banner();
    };
    hooks.hideBanner = [] {
        if (AdsManager* ads = AdsManager::TryGet()) ads->Hide_Banner();
    };
}

void BindStartUpHooks(LOADOPEN& open, GameMenuManager* menu) {
    // The ad manager is looked for when start-up reaches its part, not now.
    open.adsStartUp.start = [] {
        AdsManager* ads = AdsManager::TryGet();
        if (ads) ads->LoadData();
        return ads != nullptr;
    };
    // Unlike start, this and stepsOwed do not test for a manager, so they count on one existing
    // when called.
    open.adsStartUp.isDone = [] { return AdsManager::Get().isLoadDone; };
    open.adsStartUp.stepsOwed = [] { return AdsManager::Get().EndStartUpWait(); };
    // The advert part is already bound here; a null menu leaves GAMEMENU's hooks untouched.
    if (!menu) return;
    open.GAMEMENU.start = [menu] {
        menu->LoadData();
        return true;
    };
    open.GAMEMENU.isDone = [menu] { return menu->isLoadDone; };
}

}  // namespace keyrain::scene
