#include "shell/game_main.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/data_manager.h"
#include "gameplay/auto_play.h"
#include "gameplay/game_play_manager.h"
#include "gameplay/play_manager.h"
#include "keyrain/config.h"
#include "menu/game_menu_manager.h"
#include "platform/app/app.h"
#include "platform/app/backend.h"
#include "platform/core/tween.h"
#include "platform/device/log.h"
#include "platform/input/input.h"
#include "platform/input/ui_input.h"
#include "platform/physics/physics.h"
#include "platform/store/settings_store.h"
#include "platform/text/command_line.h"
#include "play_ui/scene_continues.h"
#include "play_ui/scene_end_game.h"
#include "scene/game_scene.h"
#include "shell/chart_command.h"
#include "shell/loader.h"
#include "shell/message_box.h"

namespace keyrain {

namespace {

struct GameOptions {
    std::int64_t song = -1;  // -1: start up into the menu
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

// How the run went for the machine: frame times (work only, in ms), the peak
// memory and the start-up time.
void AddFrameReport(const platform::App& app, nlohmann::json& report) {
    const platform::FrameStats& frames = app.frameStats();
    report["frameMsP50"] = frames.Percentile(0.50) * 1000.0;
    report["frameMsP99"] = frames.Percentile(0.99) * 1000.0;
    report["frameMsMax"] = frames.max() * 1000.0;
    report["peakMB"] = platform::PeakMemoryMB();
    report["startupMs"] = app.startupSeconds() * 1000.0;  // exec to the first frame
}

int RunChart(int argc, char** argv) {
    std::vector<std::string_view> args(argv + 2, argv + argc);
    platform::Resources resources;
    resources.AddRoot(platform::backend::AssetDirectory());
    return RunChartCommand(args, resources, std::cout, std::cerr);
}

// Reads the command line into the options; an exit code when the run ends
// here (help, or a usage error).
std::optional<int> ParseOptions(int argc, char** argv, platform::AppOptions& appOptions,
                                GameOptions& game) {
    platform::CommandLine cli(
        "keyrain",
        "Falling piano tiles: play the melody.\n"
        "       keyrain chart (SONG_INDEX | FILE) [--tile-height S] [--seed N]");
    appOptions.Declare(cli);
    cli.Int(
        "--song", "N",
        "open straight into a run of song N (its 0-based place in the catalogue); without it the "
        "game starts up into the menu",
        game.song, 0, 100000);
    cli.Flag("--autoplay", "the game plays every tile itself", game.autoplay);
    cli.Text("--report", "PATH",
             "after the run, write its JSON report there (- for standard output), with its frame "
             "times and peak memory; the run then ends",
             game.report);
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
    // Nobody plays a headless run, so something must end it; autoplay ends
    // a run, but nobody picks a song in the menu.
    const bool limited =
        !appOptions.shotPath.empty() || appOptions.frames != 0 || appOptions.seconds != 0;
    if (appOptions.headless && !limited && !(game.autoplay && game.song >= 0))
        return Usage(cli, game.song >= 0 ? "--headless needs --autoplay, --shot, --frames or "
                                           "--seconds, or it would never end"
                                         : "--headless without --song needs --shot, --frames or "
                                           "--seconds, or it would never end");
    return std::nullopt;
}

// The backend's services and window, as one app; null (reported) when either cannot open.
std::unique_ptr<platform::App> OpenApp(const platform::AppOptions& appOptions,
                                       const GameOptions& game) {
    platform::ServiceOptions serviceOptions;
    serviceOptions.dataDir = game.dataDir.empty() ? platform::backend::DefaultDataDirectory()
                                                  : std::filesystem::path(game.dataDir);
    serviceOptions.realAudio = !appOptions.headless;
    serviceOptions.realHaptics = !appOptions.headless;
    auto services = platform::backend::CreateServices(serviceOptions);
    if (!services) {
        Fail("cannot open the player's data: " + services.error());
        return nullptr;
    }
    auto window = platform::backend::OpenWindow(appOptions);
    if (!window) {
        Fail(window.error());
        return nullptr;
    }
    return std::make_unique<platform::App>(appOptions, std::move(window).value(),
                                           std::move(services).value());
}

scene::GameScene BuildScene(platform::World& world, const GameOptions& game) {
    scene::SceneSettings settings;
    settings.speed = static_cast<float>(game.speed);
    settings.dataVersion = config::Version;
    settings.dataVersionRate = config::VersionRate;
    settings.startUp = game.song < 0;
    return scene::BuildGameScene(world, settings);
}

// D F J K and the arrow keys (left, down, up, right) play lanes 1 to 4; -1 for other keys.
int LaneOfKey(platform::KeyEvent::Key key) {
    using K = platform::KeyEvent::Key;
    switch (key) {
        case K::D:
        case K::Left:
            return 0;
        case K::F:
        case K::Down:
            return 1;
        case K::J:
        case K::Up:
            return 2;
        case K::K:
        case K::Right:
            return 3;
        default:
            return -1;
    }
}

// What the run does when a song cannot load, when the results show (the
// report, and the end of a headless run) and when a key goes down.
void WireRun(platform::App& app, scene::GameScene& scene, const GameOptions& game, int& exitCode) {
    // Pointers, not references: these outlive this function.
    platform::App* a = &app;
    const GameOptions* options = &game;
    int* code = &exitCode;
    scene::GameScene* s = &scene;
    // A headless run of one song fails with the song; otherwise the scene's
    // own handling shows the message and goes back to the menu.
    if (app.options().headless && game.song >= 0)
        scene.run->onLoadFailed = [a, code](const std::string& message) {
            Fail(message);
            *code = 1;
            a->RequestQuit(1);
        };

    scene.results->onShown = [a, options, code, s](std::int32_t idLevel, std::int32_t iScore,
                                                   std::int32_t iStar) {
        platform::World& world = a->world();
        // A window reports too when asked (its frame times are the paced ones), and then ends.
        if (!a->options().headless && options->report.empty()) return;
        if (!options->report.empty()) {
            const auto& stats = s->run->stats;
            nlohmann::json report{{"song", idLevel},
                                  {"score", iScore},
                                  {"stars", iStar},
                                  {"taps", stats.taps},
                                  {"misses", stats.misses},
                                  {"maxCombo", stats.maxCombo},
                                  {"frames", world.frameCount()},
                                  {"seconds", world.time()}};
            AddFrameReport(*a, report);
            if (!WriteReport(options->report, report)) {
                Fail("cannot write the report to " + options->report);
                *code = 1;
            }
        }
        // A run ends here, unless a picture of the results is still to be taken.
        if ((options->autoplay || !options->report.empty()) && a->options().shotPath.empty())
            a->RequestQuit(*code);
    };

    // The lane keys play; any other key but Escape continues after a miss, as
    // the continue button does.
    app.SetKeyHandler([s](const platform::KeyEvent& key) {
        if (const int lane = LaneOfKey(key.key); lane >= 0) {
            if (!key.repeat && s->touch) s->touch->KeyLane(lane, key.down, key.time);
            return true;
        }
        if (key.down && key.key != platform::KeyEvent::Key::Escape && s->continues &&
            s->continues->gameObject().activeInHierarchy()) {
            s->continues->ButtonAds_Click();
            return true;
        }
        return false;
    });
}

// For --song: reads the catalogue (the one time it is read, as start-up
// does not run), readies the menu for the way back and opens the song; an
// exit code when the run cannot start.
std::optional<int> OpenFirstSong(platform::App& app, scene::GameScene& scene,
                                 const GameOptions& game) {
    const std::int64_t firstSong = game.song;
    scene.data->LoadData();
    scene.menuManager->LoadData();
    if (!scene.data->catalogueError.empty()) {
        const std::string message =
            "The song catalogue cannot be read: " + scene.data->catalogueError;
        if (app.options().headless) {
            Fail(message);
            return 1;
        }
        scene.message->Show(message, [&app] { app.RequestQuit(1); });
    } else if (firstSong >= static_cast<std::int64_t>(DataManager::listLevels.size())) {
        Fail("there is no song " + std::to_string(firstSong) + "; the catalogue has " +
             std::to_string(DataManager::listLevels.size()));
        return 1;
    } else {
        scene.loader->LoadToPlay(static_cast<std::int32_t>(firstSong));
    }
    return std::nullopt;
}

}  // namespace

int RunGame(int argc, char** argv) {
    return RunGame(argc, argv, {});
}

int RunGame(int argc, char** argv, platform::InplaceFunction<void(platform::App&)> onOpen) {
    if (argc >= 2 && std::string_view(argv[1]) == "chart") return RunChart(argc, argv);
    platform::AppOptions appOptions;
    GameOptions game;
    if (auto done = ParseOptions(argc, argv, appOptions, game)) return *done;
    appOptions.drawEveryFrame = !game.report.empty();  // the report's frame times include drawing
    std::unique_ptr<platform::App> app = OpenApp(appOptions, game);
    if (!app) return 1;
    scene::GameScene scene = BuildScene(app->world(), game);
    int exitCode = 0;
    WireRun(*app, scene, game, exitCode);
    if (game.autoplay) app->world().CreateObject("AutoPlay").AddComponent<AutoPlay>();
    if (game.song >= 0)
        if (auto failed = OpenFirstSong(*app, scene, game)) return *failed;
    if (onOpen) onOpen(*app);
    const int appCode = app->Run();
    return exitCode != 0 ? exitCode : appCode;
}

}  // namespace keyrain
