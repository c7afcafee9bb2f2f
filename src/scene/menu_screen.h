// The menu screen: the top bar, the song list with its top tabs, and one page
// per bottom tab (songs, shop, settings).
#pragma once

#include <string>

#include "platform/core/object.h"

namespace keyrain {
class GameMenuManager;
class SettingManager;
class ListLevelV2;
class DataTop;
class MoneyCounters;
class ShopManager;
class TimingManager;
class SongImporter;
}  // namespace keyrain

namespace keyrain::scene {

class Kit;

struct MenuScreen {
    platform::GameObject* root = nullptr;  // hidden until start-up or the loader uncovers it
    GameMenuManager* menu = nullptr;
    ListLevelV2* list = nullptr;
    DataTop* top = nullptr;
    MoneyCounters* counters = nullptr;  // the top bar's coin and star counters
    platform::GameObject* songsPage = nullptr;
    platform::GameObject* shopPage = nullptr;
    ShopManager* shop = nullptr;  // the shop page's manager
    platform::GameObject* settingsPage = nullptr;
    SettingManager* settings = nullptr;  // the settings page's manager
    TimingManager* timing = nullptr;     // the timing page, inside the settings page
    SongImporter* importer = nullptr;    // adds dropped files, with its panel
};

// Built hidden under the canvas `root`, beneath the play field's curtain.
// The data manager learns of the list and the counters through its hooks
// (scene/data_shell_hooks.h).
// `songsFolder` is where the player's songs are kept, as the My songs tab tells it.
MenuScreen BuildMenuScreen(Kit& kit, platform::GameObject& root, const std::string& songsFolder);

}  // namespace keyrain::scene
