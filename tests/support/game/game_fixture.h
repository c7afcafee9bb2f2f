// A whole game world for end-to-end tests: the real scene and managers on the
// fixed 1/60 s clock, recording audio and haptics, an in-memory store, and
// charts and a catalogue the test writes itself (pictures from the build).
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "audio/sfx_manager.h"
#include "data/data_manager.h"
#include "gameplay/game_play_manager.h"
#include "gameplay/play_manager.h"
#include "gameplay/spawn_node.h"
#include "menu/theme_manager.h"
#include "platform/app/backend.h"
#include "platform/app/service_set.h"
#include "platform/app/systems.h"
#include "platform/core/static_state.h"
#include "platform/core/tween.h"
#include "platform/device/resources.h"
#include "platform/input/input.h"
#include "platform/input/ui_input.h"
#include "platform/physics/physics.h"
#include "platform/render/renderer.h"
#include "platform/text/codec.h"
#include "play_ui/gold_win_down.h"
#include "scene/game_scene.h"
#include "shell/loader.h"
#include "support/temp_dir.h"
#include "support/test_world.h"

namespace keyrain::testing {

// A chart entry: start and duration in ticks, notes as (id, appear).
struct TestTile {
    int start, duration;
    std::vector<std::pair<int, int>> notes;
};

inline std::string ChartText(int tickPerTile, const std::vector<TestTile>& tiles) {
    nlohmann::json doc{{"bpm", 120}, {"tickPerTile", tickPerTile}, {"author", "test"}};
    doc["tiles"] = nlohmann::json::array();
    for (const TestTile& t : tiles) {
        nlohmann::json notes = nlohmann::json::array();
        for (auto [id, appear] : t.notes)
            notes.push_back({{"id", id}, {"appear", appear}});
        doc["tiles"].push_back({{"start", t.start}, {"duration", t.duration}, {"notes", notes}});
    }
    return platform::EncodeBase64(doc.dump());
}

// n single tiles one tile apart, each sounding note 60 + (i % 12) at the tap.
inline std::vector<TestTile> SingleTiles(int n, int tick = 100) {
    std::vector<TestTile> tiles;
    for (int i = 0; i < n; ++i)
        tiles.push_back({i * tick, tick, {{60 + i % 12, 0}}});
    return tiles;
}

// How the test catalogue lists a song: status 0 plain, 1 new, 2 hot.
struct TestSong {
    int status = 0;
    int price = 100;
};

// The app's outward links in a test world: those of a build that sets them, unless a test
// builds one without (TestLinks{"", ""}).
struct TestLinks {
    std::string storeId = "com.keyrain.game";
    std::string privacyUrl = "https://keyrain.example/privacy";
};

class GameFixture {
public:
    // charts[i] is the chart text of song i (raw file content).
    // With no charts the game's own catalogue and charts from the build are used.
    // `audio` replaces the recording backend (it must outlive the fixture).
    // songs[i], where given, sets song i's catalogue status and price. With
    // `startUp` the game boots into the menu and reads the catalogue itself;
    // otherwise the fixture reads it, as a --song run does.
    explicit GameFixture(const std::vector<std::string>& charts,
                         platform::DeviceKind kind = platform::DeviceKind::Android,
                         platform::AudioBackend* audio = nullptr,
                         const std::vector<TestSong>& songs = {}, bool startUp = false,
                         const TestLinks& links = {}) {
        std::filesystem::create_directories(dir_.path() / "Data");
        std::filesystem::create_directories(dir_.path() / "metadata");
        nlohmann::json levels = nlohmann::json::array();
        for (std::size_t i = 0; i < charts.size(); ++i) {
            const std::string name = "Song " + std::to_string(i);
            const TestSong song = i < songs.size() ? songs[i] : TestSong{};
            levels.push_back({{"id", i + 1},
                              {"name", name},
                              {"singer", "Test"},
                              {"status", song.status},
                              {"rank", 0},
                              {"price", song.price}});
            std::ofstream(dir_.path() / "metadata" / ("Test-" + name)) << charts[i];
        }
        if (!charts.empty())
            std::ofstream(dir_.path() / "Data" / "Catalogue.json")
                << nlohmann::json{{"Level", levels}}.dump();

        platform::ResetStaticState();  // whatever a world still alive elsewhere left
        resources.AddRoot(dir_.path());
        resources.AddRoot(KEYRAIN_TEST_ASSET_DIR);
        services = platform::ServiceSet::Recording();
        platform::World& world = tw.world;
        world.services().resources = &resources;
        assets.Install(world.services());
        services.Install(world.services());
        if (audio) world.services().audio = audio;
        platform::CreateSystems(world);
        input().SetDeviceKind(kind);
        input().camera().Set({720, 1280}, 1);
        scene::SceneSettings settings;
        settings.startUp = startUp;
        settings.storeId = links.storeId;
        settings.privacyUrl = links.privacyUrl;
        scene = scene::BuildGameScene(world, settings);
        if (!startUp) scene.data->LoadData();
        tw.Frame();
    }
    ~GameFixture() { tw.world.Clear(); }

    platform::World& world() { return tw.world; }
    // The file the chart of song i was written to.
    std::filesystem::path chartFile(int i) const {
        return dir_.path() / "metadata" / ("Test-Song " + std::to_string(i));
    }
    platform::Input& input() { return tw.world.system<platform::Input>(); }

    // Runs frames until `done` holds or `seconds` of simulated time pass; true if it held.
    template <class F>
    bool RunUntil(F done, double seconds) {
        const double end = tw.world.time() + seconds;
        while (tw.world.time() < end) {
            if (done()) return true;
            tw.Frame();
        }
        return done();
    }

    // The play field is uncovered with the start button waiting on the tap line.
    static bool PlayReady() {
        ThemeManager* theme = GamePlayManager::Get().Theming;
        return theme && theme->ButtonStart->activeInHierarchy() && !Loader::Get().isBusy();
    }
    // The menu is shown and no move runs.
    bool AtMenu() const { return scene.menu->activeInHierarchy() && !scene.loader->isBusy(); }
    // Opens song `song` from the menu and waits for its start button.
    bool LoadSong(int song) {
        scene.loader->LoadToPlay(song);
        return RunUntil([] { return PlayReady(); }, 3);
    }
    void PressStart() {
        Tap(GamePlayManager::Get().Theming->ButtonStart->transform().position().xy(), 99);
    }

    // Touch down and up at a world point (the touch path), one frame each.
    void Tap(platform::Vec2 worldPoint, platform::FingerId finger = 1) {
        const platform::Vec2 px = input().camera().WorldToScreen(worldPoint);
        input().InjectTouchDown(finger, px);
        tw.Frame();
        input().InjectTouchUp(finger, px);
        tw.Frame();
    }

    // Declared before the world, so the world (and everything in it) goes first.
    std::unique_ptr<platform::ImageCodec> codec = platform::backend::CreateImageCodec();
    std::unique_ptr<platform::FontRasteriser> rasteriser =
        platform::backend::CreateFontRasteriser();
    platform::Resources resources;
    platform::RenderAssets assets{&resources, codec.get(), rasteriser.get()};
    platform::ServiceSet services;
    TestWorld tw;
    scene::GameScene scene;

private:
    TempDir dir_{"keyrain-game"};  // the charts and the catalogue
};

}  // namespace keyrain::testing
