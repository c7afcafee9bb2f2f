#include "shell/game_main.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "data/data_manager.h"
#include "gameplay/auto_play.h"
#include "gameplay/game_play_manager.h"
#include "keyrain/config.h"
#include "platform/core/tween.h"
#include "platform/device/log.h"
#include "platform/device/random.h"
#include "platform/input/input.h"
#include "platform/input/ui_input.h"
#include "platform/physics/physics.h"
#include "platform/sdl/app.h"
#include "platform/store/settings_store.h"
#include "platform/systems.h"
#include "platform/text/command_line.h"
#include "play_ui/scene_continues.h"
#include "play_ui/scene_end_game.h"
#include "scene/game_scene.h"
#include "shell/chart_command.h"
#include "shell/game_services.h"
#include "shell/loader.h"
#include "shell/message_box.h"

namespace keyrain {

namespace {

struct GameOptions {
    std::int64_t song = -1;  // -1: the first song
    bool autoplay = false;
    std::string report;   // a path, or "-" for standard output
    std::string dataDir;  // empty: the user's data directory
    double speed = 1500;
};

void Fail(const std::string& message) {
    std::fprintf(stderr, "keyrain: %s\n", message.c_str());
}

int Usage(const platform::CommandLine& cli, const std::string& error) {
    Fail(error);
    std::fputs(cli.Usage().c_str(), stderr);
    return 2;
}

bool WriteReport(const std::string& target, const nlohmann::json& report) {
    const std::string text = report.dump() + "\n";
    if (target == "-") {
        std::fputs(text.c_str(), stdout);
        std::fflush(stdout);
        return true;
    }
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out.flush());
}

// The "assets" folder beside the executable, as the app finds it.
std::filesystem::path AssetDir() {
    if (char* base = SDL_GetBasePath()) {
        std::filesystem::path dir = std::filesystem::path(base) / "assets";
        SDL_free(base);
        return dir;
    }
    return "assets";
}

int RunChart(int argc, char** argv) {
    std::vector<std::string_view> args(argv + 2, argv + argc);
    platform::Resources resources;
    resources.AddRoot(AssetDir());
    return RunChartCommand(args, resources, std::cout, std::cerr);
}

}  // namespace

int RunGame(int argc, char** argv) {
    if (argc >= 2 && std::string_view(argv[1]) == "chart") return RunChart(argc, argv);

    platform::CommandLine cli(
        "keyrain",
        "Falling piano tiles: play the melody.\n"
        "       keyrain chart (SONG_INDEX | FILE) [--tile-height S] [--seed N]");
    platform::AppOptions appOptions;
    appOptions.Declare(cli);
    GameOptions game;
    cli.Int("--song", "N",
            "open straight into a run of song N (its 0-based place in the catalogue)", game.song, 0,
            100000);
    cli.Flag("--autoplay", "the game plays every tile itself", game.autoplay);
    cli.Text("--report", "PATH",
             "after the run, write its JSON report there (- for standard output)", game.report);
    cli.Text("--data-dir", "DIR", "keep the player's data in DIR", game.dataDir);
    cli.Number("--speed", "UNITS", "column speed in canvas units per second", game.speed, 200,
               6000);
    platform::Status parsed = cli.Parse(argc, argv);
    if (parsed) parsed = appOptions.Validate(cli);
    if (!parsed) return Usage(cli, parsed.error());
    if (cli.helpRequested()) {
        std::fputs(cli.Usage().c_str(), stdout);
        return 0;
    }
    if (!game.report.empty() && !appOptions.headless)
        return Usage(cli, "--report needs --headless");
    // Nobody plays a headless run, so something must end it.
    if (appOptions.headless && !game.autoplay && appOptions.shotPath.empty() &&
        appOptions.frames == 0 && appOptions.seconds == 0)
        return Usage(
            cli,
            "--headless needs --autoplay, --shot, --frames or --seconds, or it would never end");

    GameServicesOptions serviceOptions;
    serviceOptions.dataDir = game.dataDir.empty() ? platform::DefaultDataDirectory()
                                                  : std::filesystem::path(game.dataDir);
    serviceOptions.realAudio = !appOptions.headless;
    serviceOptions.realHaptics = !appOptions.headless;
    auto services = GameServices::Create(serviceOptions);
    if (!services) {
        Fail("cannot open the player's data: " + services.error());
        return 1;
    }

    auto created = platform::App::Create(appOptions);
    if (!created) {
        Fail(created.error());
        return 1;
    }
    platform::App& app = *created.value();
    platform::World& world = app.world();
    services.value()->Install(world);
    platform::CreateSystems(world);

    scene::SceneSettings settings;
    settings.speed = static_cast<float>(game.speed);
    settings.dataVersion = config::Version;
    settings.dataVersionRate = config::VersionRate;
    scene::GameScene scene = scene::BuildGameScene(world, settings);

    int exitCode = 0;
    GamePlayManager& run = *scene.run;
    run.onLoadFailed = [&app, &exitCode, &scene](const std::string& message) {
        if (app.options().headless) {
            Fail(message);
            exitCode = 1;
            app.RequestQuit(1);
            return;
        }
        // Until the menu exists there is nowhere to go back to: the game closes.
        scene.message->Show(message, [&app] { app.RequestQuit(1); });
    };

    const std::int64_t firstSong = game.song < 0 ? 0 : game.song;
    scene.results->onShown = [&](std::int32_t idLevel, std::int32_t iScore, std::int32_t iStar) {
        if (!app.options().headless) return;
        if (!game.report.empty()) {
            const auto& stats = run.stats;
            nlohmann::json report{{"song", idLevel},
                                  {"score", iScore},
                                  {"stars", iStar},
                                  {"taps", stats.taps},
                                  {"misses", stats.misses},
                                  {"maxCombo", stats.maxCombo},
                                  {"frames", world.frameCount()},
                                  {"seconds", world.time()}};
            if (!WriteReport(game.report, report)) {
                Fail("cannot write the report to " + game.report);
                exitCode = 1;
            }
        }
        // A run ends here, unless a picture of the results is still to be taken.
        if ((game.autoplay || !game.report.empty()) && app.options().shotPath.empty())
            app.RequestQuit(exitCode);
    };

    // A key continues after a miss, as the continue button does.
    app.SetEventHook([&scene](const SDL_Event& e) {
        if (e.type == SDL_KEYDOWN && e.key.keysym.sym != SDLK_ESCAPE && scene.continues &&
            scene.continues->gameObject().activeInHierarchy()) {
            scene.continues->ButtonAds_Click();
            return true;
        }
        return false;
    });

    // The catalogue is read once at start-up, then the song opens.
    scene.data->LoadData();
    if (!scene.data->catalogueError.empty()) {
        const std::string message =
            "The song catalogue cannot be read: " + scene.data->catalogueError;
        if (appOptions.headless) {
            Fail(message);
            return 1;
        }
        scene.message->Show(message, [&app] { app.RequestQuit(1); });
    } else if (firstSong >= static_cast<std::int64_t>(DataManager::listLevels.size())) {
        Fail("there is no song " + std::to_string(firstSong) + "; the catalogue has " +
             std::to_string(DataManager::listLevels.size()));
        return 1;
    } else {
        if (game.autoplay) world.CreateObject("AutoPlay").AddComponent<AutoPlay>();
        scene.loader->LoadToPlay(static_cast<std::int32_t>(firstSong));
    }

    const int appCode = app.Run();
    return exitCode != 0 ? exitCode : appCode;
}

}  // namespace keyrain
