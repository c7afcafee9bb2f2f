// The hooks through which the player data store (data/) and the shell (shell/)
// reach the managers above them: what the store tells the screens, and what
// the loader's moves and start-up ask of the run, the results, the pause, the
// song list, the menu and the adverts. The game scene binds them as it builds;
// a test that builds a store or popups by hand binds them the same way.
#pragma once

namespace keyrain {
class DataManager;
class GameMenuManager;
class ListLevelV2;
class LOADOPEN;
class Loader;
class MoneyCounters;
class PopupAdsGold;
class ShowPopup;
class SceneEndGame;
class SongImporter;
}  // namespace keyrain

namespace keyrain::scene {

// The screens that show what the store tells; any may be null (its news then go nowhere).
struct DataScreens {
    MoneyCounters* counters = nullptr;  // the coin and star counters of the top bar
    ListLevelV2* songs = nullptr;       // the menu's song list
    ShowPopup* rate = nullptr;          // the rate prompt; null: it is never offered
    PopupAdsGold* freeCoins = nullptr;  // the free-coins popup
};

// Binds what `data` tells to `screens` and a failed save to the message box (where there is
// one when it fails), then shows the stored totals on the counters.
void BindDataHooks(DataManager& data, const DataScreens& screens);

// Binds what the player's songs tell: a changed catalogue fills the menu's and the results'
// lists again; refusals and the importer's word go to the message box, and a song added is
// shown on the My songs tab.
void BindMySongsHooks(DataManager& data, GameMenuManager& menu, SongImporter& importer,
                      SceneEndGame& results);

// Binds the loader's hooks to the run, the results screen, the pause panel, `songs` (may be
// null) and the ad manager's banner.
void BindLoaderHooks(Loader& loader, ListLevelV2* songs);

// Binds start-up's parts to the ad manager (where there is one when start-up reaches it) and to
// `menu` (may be null: that part is skipped).
void BindStartUpHooks(LOADOPEN& open, GameMenuManager* menu);

}  // namespace keyrain::scene
