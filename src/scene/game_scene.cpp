#include "scene/game_scene.h"

#include <string>

#include "ads/ads_manager.h"
#include "ads/ads_system.h"
#include "audio/music_manager.h"
#include "audio/sfx_manager.h"
#include "data/catalogue.h"
#include "data/data_manager.h"
#include "data/my_songs.h"
#include "data/player_options.h"
#include "gameplay/game_play_manager.h"
#include "gameplay/play_manager.h"
#include "gameplay/spawn_node.h"
#include "menu/game_menu_manager.h"
#include "menu/popup_ads_gold.h"
#include "menu/song_importer.h"
#include "platform/app/startup_timeline.h"
#include "platform/audio/audio.h"
#include "platform/core/misuse.h"
#include "platform/device/log.h"
#include "platform/device/resources.h"
#include "platform/render/renderer.h"
#include "play_ui/gold_reward.h"
#include "play_ui/scene_continues.h"
#include "play_ui/scene_end_game.h"
#include "scene/advert_overlays.h"
#include "scene/advert_targets.h"
#include "scene/back_steps.h"
#include "scene/continue_offer.h"
#include "scene/data_shell_hooks.h"
#include "scene/focus_ring.h"
#include "scene/house_ad_panel.h"
#include "scene/loader_curtain.h"
#include "scene/menu_screen.h"
#include "scene/message_panel.h"
#include "scene/play_display_links.h"
#include "scene/popups.h"
#include "scene/results_panel.h"
#include "scene/run_overlays.h"
#include "scene/scene_kit.h"
#include "scene/startup_screen.h"
#include "shell/back_router.h"
#include "shell/game_manager.h"
#include "shell/load_open.h"
#include "shell/loader.h"
#include "shell/message_box.h"
#include "shell/screen_adaptation.h"

namespace keyrain::scene {

using platform::GameObject;

namespace {

// Canvas units between a missed tile lifted back into view and the offer's lowest button.
constexpr float kMissedTileGap = 16;

// The catalogue's text; a catalogue that cannot be loaded (missing) is the data manager's
// catalogueError, reported once where the catalogue is read.
// With a --content folder the shipped catalogue comes from the other roots, and the folder's
// own catalogue, if it has one, is added after it.
void LoadCatalogue(const platform::World& world, const SceneSettings& settings, DataManager& data) {
    const platform::Resources* resources = world.services().resources;
    if (!resources) return;
    auto text = ShippedResources(*resources, settings.contentDir).LoadText("Data/Catalogue");
    if (text)
        data.DataLevel = std::move(text).value();
    else
        data.catalogueError = text.error();
    if (settings.contentDir.empty()) return;
    const platform::Resources content(settings.contentDir);
    if (!content.Exists("Data/Catalogue")) return;
    if (auto added = content.LoadText("Data/Catalogue"))
        data.AddedLevels = std::move(added).value();
    else
        platform::Log::Error("Song catalogue: " + added.error());
}

// The managers that belong to no screen: player data, sounds, music, adverts, touch.
void BuildManagers(platform::World& world, const SceneSettings& settings, GameScene& scene) {
    // The data manager first: its creation check runs before anything reads the store.
    GameObject& managers = world.CreateObject("Managers");
    if (!world.services().store)
        platform::Misuse("BuildGameScene needs the player's store in world.services()");
    scene.data = &managers.AddComponent<DataManager>(*world.services().store, settings.dataVersion,
                                                     settings.dataVersionRate);
    LoadCatalogue(world, settings, *scene.data);
    if (!settings.songsFolder.empty()) {
        scene.mySongs = std::make_shared<MySongs>(settings.songsFolder);
        scene.data->mySongs = scene.mySongs.get();
    }
    platform::StartupTimeline::Mark("catalogue");

    GameObject& sfxObj = world.CreateObject("Sfx", &managers);
    scene.sfx = &sfxObj.AddComponent<SfxManager>();
    scene.sfx->aSource = &sfxObj.AddComponent<platform::AudioSource>();
    scene.sfx->LoadClips();
    GameObject& musicObj = world.CreateObject("Music", &managers);
    scene.music = &musicObj.AddComponent<MusicManager>();
    scene.music->aSource = &musicObj.AddComponent<platform::AudioSource>();
    scene.music->aSource->SetClip(world.system<platform::AudioSystem>().Load("Music/MainMusic"));
    scene.music->aSource->SetLoop(true);
    // The player's own levels, kept from the last launch (full when never set).
    scene.music->aSource->SetMasterVolume(static_cast<float>(PlayerOptions::musicVolume()) /
                                          PlayerOptions::kMaxVolume);
    scene.sfx->aSource->SetMasterVolume(static_cast<float>(PlayerOptions::sfxVolume()) /
                                        PlayerOptions::kMaxVolume);
    platform::StartupTimeline::Mark("effects, music");
    scene.ads = &world.CreateObject("Ads", &managers);
    scene.ads->AddComponent<AdsManager>();
    scene.touch = &managers.AddComponent<PlayManager>();
    scene.back = &managers.AddComponent<BackRouter>();
    // The whole field shows in any window; the rest is bars.
    world.system<platform::Renderer>().scaler().mode = platform::ScreenMatchMode::FitInside;
    managers.AddComponent<UiTablet>();
    auto& links = managers.AddComponent<GameManager>();
    links.idRate = settings.storeId;
    links.urlPolicy = settings.privacyUrl;
}

// The boot object and the start-up screen over the covered menu; the boot
// step opens the canvas.
void BuildStartUp(platform::World& world, Kit& kit, GameScene& scene) {
    scene.startup = &BuildStartupScreen(kit, *scene.root);
    scene.startup->ADS = scene.ads;
    scene.startup->DATA = scene.data;
    BindStartUpHooks(*scene.startup, scene.menuManager);
    scene.ads->SetActive(false);  // start-up switches the adverts on
    scene.menu->SetActive(true);
    scene.loader->gameObject().SetActive(true);  // covering the menu until start-up ends
    scene.root->SetActive(false);
    world.CreateObject("Boot").AddComponent<LoadOpenGame>().GamePlay = scene.root;
}

}  // namespace

GameScene BuildGameScene(platform::World& world, const SceneSettings& settings) {
    Kit kit(world);
    GameScene scene;
    BuildManagers(world, settings, scene);

    // The canvas: 720 x 1280 reference, world units = canvas units, origin at the centre.
    GameObject& root = world.CreateObject("GamePlay");
    root.transform().MakeRect({kFieldWidth, kFieldHeight});
    scene.root = &root;

    const MenuScreen menu = BuildMenuScreen(kit, root, settings.songsFolder.string());
    scene.menu = menu.root;
    scene.importer = menu.importer;
    scene.menuManager = menu.menu;
    scene.timing = menu.timing;
    platform::StartupTimeline::Mark("menu screen");

    const PlayField play = BuildPlayField(kit, root, settings.speed);
    scene.gameplay = play.field;
    scene.run = play.run;
    scene.spawner = play.spawner;
    scene.goldRain = play.goldRain;
    scene.effects = play.effects;
    platform::StartupTimeline::Mark("play field");

    // The panels over the field; the run opens them.
    const RunOverlays overlays = BuildRunOverlays(kit, *play.field);
    scene.pause = overlays.pause;
    scene.hint = overlays.hint;
    scene.continues = &BuildContinueOffer(kit, *play.field);
    // A missed tile is lifted clear of the offer's lowest button (the banner sits lower still).
    play.spawner->yLoseRest = ContinueOfferDeclineTop() + kMissedTileGap;
    play.run->Continues = &scene.continues->gameObject();
    scene.results = &BuildResultsPanel(kit, *play.field);
    play.run->EndGame = &scene.results->gameObject();
    GoldReward& flyIn = BuildCoinFlyIn(kit, root, *menu.top);
    scene.results->DataTop = menu.top;
    scene.results->GoldRewardz = &flyIn;
    play.field->SetActive(false);  // the loader uncovers it when a run is ready
    LinkPlayDisplay(scene);

    // The popups over the menu and the field, under the curtain and the message box.
    const Popups popups = BuildPopups(kit, root);
    scene.ratePrompt = popups.rate;
    scene.adsGold = popups.adsGold;
    scene.quitPrompt = popups.quit;
    // What the store tells the screens (coins, popups, the song list, a failed save).
    ShowPopup* rateDue = GameManager::Get().HasStorePage() ? popups.rate : nullptr;
    BindDataHooks(*scene.data, {menu.counters, menu.list, rateDue, popups.adsGold});
    popups.adsGold->GoldRewardz = [&flyIn](std::int32_t coins) { flyIn.ShowReward(coins); };
    platform::StartupTimeline::Mark("panels, popups");
    scene.houseAd = &BuildHouseAdPanel(kit, root, *menu.root);
    platform::StartupTimeline::Mark("house advert");
    scene.houseAd->urlAds = settings.houseAdUrl;
    scene.loader = &BuildLoaderCurtain(kit, root, *menu.root, *play.field);
    scene.loader->DataTop = &menu.top->gameObject();
    BindLoaderHooks(*scene.loader, menu.list);  // what the moves ask of the managers above
    Loader* loader = scene.loader;
    play.run->onLoadFailed = [loader](const std::string& message) {
        loader->LoadPlayFailed(message);
    };
    if (settings.startUp) BuildStartUp(world, kit, scene);
    scene.message = &BuildMessagePanel(kit, root);
    scene.messagePanel = &scene.message->gameObject();
    BindMySongsHooks(*scene.data, *menu.menu, *menu.importer, *scene.results);
    AddBackSteps(scene);
    BuildAdvertOverlays(kit, root);  // the adverts draw over everything
    scene.focus =
        &BuildFocusRing(kit, root);  // and the focus over them, as it frames their buttons
    BindAdvertTargets(AdsManager::Get(), scene);
    return scene;
}

}  // namespace keyrain::scene
