// Builds the main scene "GamePlay": every manager, then each screen from its
// own builder (play field, continue offer, results, loader, message box; each
// with its layout values, pictures and sounds, as a scene file would hold
// them), wiring the screens to the managers from what the builders return.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/world.h"
#include "scene/play_field.h"

namespace keyrain {
namespace platform {
class FocusRing;
}
class DataManager;
class SfxManager;
class MusicManager;
class GamePlayManager;
class SpawnNode;
class PlayManager;
class Loader;
class SceneContinues;
class SceneEndGame;
class EffectOnGame;
class GoldWinDown;
class MessageBox;
class GameMenuManager;
class LOADOPEN;
class ScenePause;
class PlayHint;
class ShowPopup;
class PopupAdsGold;
class BackRouter;
class AdsSystem;
class TimingManager;
class MySongs;
class SongImporter;
}  // namespace keyrain

namespace keyrain::scene {

struct SceneSettings {
    // Column speed in world units per second; with S = 320 one tile passes in
    // 320 / Speed seconds.
    float speed = 1500;
    std::int32_t dataVersion = 102;
    std::int32_t dataVersionRate = 2;
    // Open through the boot step and the start-up screen into the menu; without it the
    // caller reads the catalogue and opens a song itself.
    bool startUp = false;
    // The house advert's base address; empty: no house advert.
    std::string houseAdUrl;
    // The app's outward links; a link left empty has no button. Without a store page the rate
    // prompt is never offered: it has nowhere to send the player.
    std::string storeId;     // the app's store identifier ("market://details?id=" + storeId)
    std::string privacyUrl;  // the privacy-policy document
    // The player's songs folder; empty: no songs of their own.
    std::filesystem::path songsFolder;
    // A --content folder (first among the resources' roots): its catalogue's songs come after
    // the shipped ones. Empty: none.
    std::filesystem::path contentDir;
};

struct GameScene {
    platform::GameObject* root = nullptr;
    platform::GameObject* menu = nullptr;  // the menu screen's root
    GameMenuManager* menuManager = nullptr;
    TimingManager* timing = nullptr;           // the timing page, reached from the settings
    platform::GameObject* gameplay = nullptr;  // the play screen's root
    DataManager* data = nullptr;
    SfxManager* sfx = nullptr;
    MusicManager* music = nullptr;
    GamePlayManager* run = nullptr;
    SpawnNode* spawner = nullptr;
    PlayManager* touch = nullptr;
    Loader* loader = nullptr;
    SceneContinues* continues = nullptr;
    SceneEndGame* results = nullptr;
    EffectOnGame* effects = nullptr;
    GoldWinDown* goldRain = nullptr;
    platform::GameObject* messagePanel = nullptr;
    MessageBox* message = nullptr;
    platform::GameObject* ads = nullptr;  // the adverts' object
    LOADOPEN* startup = nullptr;          // the start-up screen, while it runs
    ScenePause* pause = nullptr;
    PlayHint* hint = nullptr;
    ShowPopup* ratePrompt = nullptr;
    PopupAdsGold* adsGold = nullptr;
    ShowPopup* quitPrompt = nullptr;
    BackRouter* back = nullptr;    // Escape and the back key; its onQuit is the app's to set
    AdsSystem* houseAd = nullptr;  // the house advert and its panel
    platform::FocusRing* focus = nullptr;  // the keyboard and gamepad focus, over everything
    std::shared_ptr<MySongs> mySongs;      // the player's songs folder, or null
    SongImporter* importer = nullptr;      // adds files dropped on the window
};

// Needs world.services() set up (resources, store, sprites, fonts; audio through AudioSystem).
GameScene BuildGameScene(platform::World& world, const SceneSettings& settings);

}  // namespace keyrain::scene
