#include "app/game_main.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ads/ads_manager.h"
#include "app/chart_command.h"
#include "app/import_command.h"
#include "app/key_bindings.h"
#include "app/replay_files.h"
#include "app/script_session.h"
#include "app/session_state.h"
#include "data/data_manager.h"
#include "gameplay/auto_play.h"
#include "gameplay/game_play_manager.h"
#include "gameplay/replay_player.h"
#include "keyrain/config.h"
#include "menu/game_menu_manager.h"
#include "menu/song_importer.h"
#include "platform/ads/simulated_ad_network.h"
#include "platform/app/app.h"
#include "platform/app/backend.h"
#include "platform/app/startup_timeline.h"
#include "platform/app/window_size_file.h"
#include "platform/core/portable.h"
#include "platform/core/tween.h"
#include "platform/device/log.h"
#include "platform/input/input.h"
#include "platform/input/ui_input.h"
#include "platform/physics/physics.h"
#include "platform/store/settings_store.h"
#include "platform/text/command_line.h"
#include "play_ui/scene_end_game.h"
#include "scene/game_scene.h"
#include "shell/back_router.h"
#include "shell/loader.h"
#include "shell/message_box.h"

namespace keyrain {

namespace {

struct GameOptions {
    std::int64_t song = -1;  // -1: start up into the menu
    bool autoplay = false;
    std::string report;   // a path, or "-" for standard output
    std::string dataDir;  // empty: the user's data directory
    std::string script;   // a scripted session's file
    std::string shots;    // where its shots go
    bool traceScript = false;
    std::string content;  // a folder searched for resources before the game's own
    std::string log;      // a log file beside standard error; empty: the default
    bool version = false;
    double speed = 1500;
    platform::AdOptions ads;  // off unless --ads
    std::string houseAdUrl = config::houseAdBaseUrl;
    std::string storeId = config::storeId;        // empty: no rate button, no rate prompt
    std::string privacyUrl = config::privacyUrl;  // empty: no privacy button
    std::string trustedCertificates;              // empty: the system's
    std::string replayFile;                       // `keyrain replay FILE`: the run to play
    std::optional<Replay> replay;                 // read from it
};

constexpr const char* kTryHelp = "Try 'keyrain --help' for more information.\n";
constexpr const char* kLogFile = "keyrain.log";

void Fail(const std::string& message) {
    std::fprintf(stderr, "keyrain: %s\n", message.c_str());
}

// A usage error is one line and where to read more: the whole help would bury it.
int Usage(const std::string& error) {
    Fail(error);
    std::fputs(kTryHelp, stderr);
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

// How the run went for the machine: frame times (work only, in ms), their
// logic part (events and the step, without drawing, in µs), the peak memory
// and the start-up time.
void AddFrameReport(const platform::App& app, nlohmann::json& report) {
    const platform::FrameStats& frames = app.frameStats();
    report["frameMsP50"] = frames.Percentile(0.50) * 1000.0;
    report["frameMsP99"] = frames.Percentile(0.99) * 1000.0;
    report["frameMsMax"] = frames.max() * 1000.0;
    const platform::FrameStats& logic = app.logicStats();
    report["logicUsP50"] = logic.Percentile(0.50) * 1e6;
    report["logicUsP99"] = logic.Percentile(0.99) * 1e6;
    report["peakMB"] = platform::PeakMemoryMB();
    // What the sound device says its output adds, where it says (a browser).
    if (const auto* audio = app.services().audio.get(); audio && audio->outputLatency() > 0)
        report["outputLatencyMs"] = audio->outputLatency() * 1000.0;
    // Each phase's frames apart: a menu's frames and a song's have different costs.
    nlohmann::json phases = nlohmann::json::object();
    for (std::size_t i = 0; i < kFramePhaseNames.size(); ++i) {
        const platform::FrameStats& phase = app.phaseStats(i);
        phases[std::string(kFramePhaseNames[i])] = {{"p50", phase.Percentile(0.50) * 1000.0},
                                                    {"p99", phase.Percentile(0.99) * 1000.0},
                                                    {"max", phase.max() * 1000.0},
                                                    {"count", phase.count()}};
        // Heap allocations per frame on the main thread: the game's own code, and SDL with the
        // window system under it (events, presenting).
        if (platform::alloc_meter::Counting() && phase.count() > 0) {
            const platform::alloc_meter::Counts& a = app.phaseAllocations(i);
            const auto counted = static_cast<double>(phase.count());
            phases[std::string(kFramePhaseNames[i])]["allocsPerFrame"] = {
                {"ours", static_cast<double>(a.ours) / counted},
                {"windowSystem", static_cast<double>(a.system) / counted}};
        }
    }
    report["phases"] = std::move(phases);
    // From the parent's spawn when it gave its clock, else from the program's load.
    report["startupMs"] = app.startupSeconds() * 1000.0;
    report["startupFrom"] = platform::StartupTimeline::OriginName();
    // Where that time went: each step's end, in ms since the origin.
    nlohmann::json steps = nlohmann::json::array();
    for (const platform::StartupStep& step : platform::StartupTimeline::Steps())
        steps.push_back({{"step", step.name}, {"ms", step.seconds * 1000.0}});
    report["startupSteps"] = std::move(steps);
    // The first frame on the steady clock (seconds), for a parent process that timed the spawn.
    if (app.startupSeconds() >= 0)
        report["firstFrameClock"] =
            platform::StartupTimeline::OriginOnSteadyClock() + app.startupSeconds();
}

// The value of `option` among a command's arguments, or empty.
std::string OptionValue(const std::vector<std::string_view>& args, std::string_view option) {
    for (std::size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == option) return std::string(args[i + 1]);
    return {};
}

// The player's data folder: --data-dir, else the user's.
std::filesystem::path DataDirectory(const std::string& given) {
    return given.empty() ? platform::backend::DefaultDataDirectory() : std::filesystem::path(given);
}

constexpr const char* kSongsFolder = "songs";

int RunChart(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 2, argv + argc);
    platform::Resources resources;
    // A chart file needs no catalogue, so it is read without the game's content too.
    if (auto content = platform::backend::AssetDirectory()) resources.AddRoot(content.value());
    ChartSources sources;
    sources.content = OptionValue(args, "--content");
    if (!sources.content.empty()) resources.AddRootFirst(sources.content);
    sources.songs = DataDirectory(OptionValue(args, "--data-dir")) / kSongsFolder;
    return RunChartCommand(args, resources, std::cout, std::cerr, sources);
}

int RunImport(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 2, argv + argc);
    return RunImportCommand(args, DataDirectory(OptionValue(args, "--data-dir")) / kSongsFolder,
                            std::cout, std::cerr);
}

// Declares every option of a game run on `cli`, with the variable each lands in.
void DeclareOptions(platform::CommandLine& cli, platform::AppOptions& appOptions,
                    GameOptions& game) {
    appOptions.Declare(cli);
    cli.Int(
        "--song", "N",
        "open straight into a run of song N (its 0-based place in the catalogue); without it the "
        "game starts up into the menu",
        game.song, 0, 100000);
    cli.Flag("--autoplay", "the game plays every tile itself", game.autoplay);
    cli.Text("--report", "PATH",
             "write a JSON report there (- for standard output): a run's score when it ends (with "
             "--song), else the screen, coins and stars at the end; with its frame times and peak "
             "memory",
             game.report);
    cli.Text("--data-dir", "DIR", "keep the player's data in DIR", game.dataDir);
    cli.Text("--script", "FILE",
             "drive the game by the steps in FILE (taps, waits, checks, shots); exit 1 at the "
             "first step that fails",
             game.script);
    cli.Text("--shots", "DIR", "where the script's shots go (default: the current folder)",
             game.shots);
    cli.Flag("--trace-script", "say each step of the script as it holds", game.traceScript);
    cli.Text("--content", "DIR",
             "look for the catalogue, charts and other resources in DIR before the game's own",
             game.content);
    cli.Number("--speed", "UNITS", "column speed in canvas units per second", game.speed, 200,
               6000);
    game.ads.Declare(cli);
    cli.Text("--house-ad-url", "URL",
             "the house advert's https base address (default: the build's, if any; none: no "
             "house advert; headless runs have none unless given)",
             game.houseAdUrl);
    cli.Text("--store-id", "ID",
             "the app's store identifier, for the rate button and prompt (default: the "
             "build's, if any; none: neither is offered)",
             game.storeId);
    cli.Text("--privacy-url", "URL",
             "the privacy policy's address (default: the build's, if any; none: no privacy "
             "button)",
             game.privacyUrl);
    cli.Text("--trust-certs", "FILE",
             "check https servers against the PEM certificates in FILE instead of the system's",
             game.trustedCertificates);
    cli.Text("--log", "FILE",
             "also write the log to FILE (default in a window: " + std::string(kLogFile) +
                 " in $XDG_STATE_HOME/keyrain or ~/.local/state/keyrain; headless: none)",
             game.log);
    cli.Flag("--version", "print the version and exit", game.version);
}

std::string HelpText(const platform::CommandLine& cli) {
    std::string text = cli.Usage();
    text += KeysHelp();
    text += "progress is kept in " + platform::backend::DefaultDataDirectory().string() +
            " (--data-dir DIR to keep it elsewhere)\n";
    return text;
}

// Reads the command line into the options; an exit code when the run ends
// here (help, version, or a usage error).
std::optional<int> ParseOptions(int argc, char** argv, platform::AppOptions& appOptions,
                                GameOptions& game) {
    platform::CommandLine cli(
        "keyrain",
        "       keyrain chart (SONG_INDEX | FILE) [--tile-height S] [--seed N]\n"
        "       keyrain import FILE... [--data-dir DIR]\n"
        "       keyrain demo [options]\n"
        "       keyrain replay FILE [options]\n"
        "Falling piano tiles: play the melody.\n"
        "commands:\n"
        "  chart  print the tiles the game makes of a chart, as JSON\n"
        "  import make songs of MIDI files: each is copied into the songs folder (My songs)\n"
        "  demo   show the drawing layer's demonstration screen\n"
        "  replay play a kept run (FILE, from the data folder's replays/) headless and print its\n"
        "         report, with the figures it was recorded with; exit 1 when they differ\n"
        "  (none) play: the start-up screen, then the menu");
    DeclareOptions(cli, appOptions, game);
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    // chart and demo have been moved first (SubcommandFirst): any other word is no command.
    if (auto operand = cli.FirstOperand(args))
        return Usage("unknown command \"" + std::string(args[*operand]) +
                     "\" (the commands are chart, import, demo and replay)");
    platform::Status parsed = cli.Parse(argc, argv);
    if (parsed) parsed = appOptions.Validate(cli);
    if (!parsed) return Usage(parsed.error());
    if (cli.helpRequested()) {
        std::fputs(HelpText(cli).c_str(), stdout);
        return 0;
    }
    if (game.version) {
        std::printf("keyrain %s\n", config::projectVersion);
        return 0;
    }
    // Nobody plays a headless run, so something must end it; autoplay ends
    // a run, but nobody picks a song in the menu.
    const bool limited = !appOptions.shotPath.empty() || appOptions.frames != 0 ||
                         appOptions.seconds != 0 || !game.script.empty() ||
                         !game.replayFile.empty();
    if (appOptions.headless && !limited && !(game.autoplay && game.song >= 0))
        return Usage(game.song >= 0 ? "--headless needs --autoplay, --shot, --frames, "
                                      "--seconds or --script, or it would never end"
                                    : "--headless without --song needs --shot, --frames, "
                                      "--seconds or --script, or it would never end");
    if (!game.script.empty() && game.song >= 0)
        return Usage("--script starts up into the menu: leave out --song");
    if (std::error_code ec;
        !game.content.empty() && !std::filesystem::is_directory(game.content, ec))
        return Usage("--content " + game.content + ": no such folder");
    // Tests and reports stay off the network unless they ask for the house advert.
    if (game.houseAdUrl == "none" || (appOptions.headless && !cli.Given("--house-ad-url")))
        game.houseAdUrl.clear();
    for (std::string* link : {&game.storeId, &game.privacyUrl})
        if (*link == "none") link->clear();  // left out, whatever the build set
    return std::nullopt;
}

// The log file beside standard error, for as long as a run lasts: a window's by default, a
// headless run's (tests, reports) only when --log names one, so tests never write into the
// player's folders. A log that cannot be opened is said once; the run goes on without it.
class LogFile {
public:
    LogFile(const platform::AppOptions& appOptions, const GameOptions& game) {
        if (game.log.empty() && appOptions.headless) return;
        const std::filesystem::path file =
            game.log.empty() ? platform::backend::DefaultStateDirectory() / kLogFile
                             : std::filesystem::path(game.log);
        auto sink = platform::OpenFileLogSink(file);
        if (!sink) {
            Fail(sink.error() + " (logging to standard error only)");
            return;
        }
        previous_ = platform::Log::SetSink(std::move(sink).value());
        installed_ = true;
    }
    ~LogFile() {
        if (installed_) platform::Log::SetSink(std::move(previous_));
    }
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

private:
    std::shared_ptr<platform::LogSink> previous_;
    bool installed_ = false;
};

// The backend's services and window, as one app; null (reported) when either cannot open.
// A window's game whose store cannot be used opens all the same, on a store in memory, to show
// `storeError` (where the file is and what to do) and stop: nothing of the file is touched.
std::unique_ptr<platform::App> OpenApp(const platform::AppOptions& appOptions,
                                       const GameOptions& game, std::string& storeError) {
    // Before anything opens: a copied binary without its content has nothing to show.
    if (auto content = platform::backend::AssetDirectory(); !content) {
        Fail(content.error());
        return nullptr;
    }
    const std::filesystem::path dataDir = DataDirectory(game.dataDir);
    // The window first: without a display the run stops here at once, before the store, the
    // audio device and the fonts are opened.
    platform::AppOptions opening = appOptions;
    if (!opening.headless && opening.width == 0)
        // A window opens at the size it had last time, unless --size says otherwise.
        if (auto size = platform::LoadWindowSize(dataDir / platform::kWindowSizeFile)) {
            opening.keptWidth = static_cast<int>(size->x);
            opening.keptHeight = static_cast<int>(size->y);
        }
    auto window = platform::backend::OpenWindow(opening);
    if (!window) {
        ReportWindowFailure(window.error());
        return nullptr;
    }
    platform::ServiceOptions serviceOptions;
    serviceOptions.dataDir = dataDir;
    serviceOptions.realAudio = !appOptions.headless;
    serviceOptions.realHaptics = !appOptions.headless;
    // A headless run (a test, a script) opens no browser: its links are only recorded.
    serviceOptions.realLinks = !appOptions.headless;
    serviceOptions.trustedCertificates = game.trustedCertificates;
    auto services = platform::backend::CreateServices(serviceOptions);
    if (!services) {
        Fail("cannot open the player's data: " + services.error());
        if (appOptions.headless) return nullptr;
        storeError = "Your progress cannot be opened.\n" + services.error();
        serviceOptions.dataDir.clear();
        services = platform::backend::CreateServices(serviceOptions);
        if (!services) return nullptr;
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
    settings.houseAdUrl = game.houseAdUrl;
    settings.storeId = game.storeId;
    settings.privacyUrl = game.privacyUrl;
    settings.songsFolder = DataDirectory(game.dataDir) / kSongsFolder;
    settings.contentDir = game.content;
    return scene::BuildGameScene(world, settings);
}

// "Watch best run" on the results: the song's kept best run, played back in the field. The
// player that plays it goes when its results open, so the next run is the player's own.
void WireWatchBest(platform::App& app, scene::GameScene& scene, const GameOptions& game,
                   const std::shared_ptr<platform::ObjectHandle>& watching) {
    const GameOptions* options = &game;
    scene::GameScene* s = &scene;
    platform::World* world = &app.world();
    scene.results->hasBestRun = [options](std::int32_t idLevel) {
        std::error_code ec;
        return std::filesystem::exists(BestReplayFile(DataDirectory(options->dataDir), idLevel),
                                       ec);
    };
    scene.results->onWatchBest = [options, s, world, watching](std::int32_t idLevel) {
        auto best = LoadReplayFile(BestReplayFile(DataDirectory(options->dataDir), idLevel));
        if (!best) {
            platform::Log::Warn("Cannot watch the best run: " + best.error());
            s->message->Show("This run cannot be played back: " + best.error(), [] {});
            return;
        }
        if (platform::GameObject* old = world->Resolve(*watching)) world->Destroy(*old);
        platform::GameObject& obj = world->CreateObject("WatchBestRun");
        auto& player = obj.AddComponent<ReplayPlayer>();
        player.replay = std::move(best).value();
        player.onRefused = [s](const std::string& why) {
            s->message->Show("This run cannot be played back: " + why, [] {});
        };
        *watching = obj.handle();
        player.Arm();
        Loader::Get().LoadToPlay_EG(idLevel);
    };
}

// How the run ends: its exit code, and whether its results' report was written.
struct RunOutcome {
    int exitCode = 0;
    bool reported = false;
};

// What the run does when a song cannot load, when the results show (the
// report, and the end of a headless run) and what the keys do.
void WireRun(platform::App& app, scene::GameScene& scene, const GameOptions& game,
             RunOutcome& outcome) {
    // Pointers, not references: these outlive this function.
    platform::App* a = &app;
    const GameOptions* options = &game;
    int* code = &outcome.exitCode;
    scene::GameScene* s = &scene;
    // A headless run of one song fails with the song; otherwise the scene's
    // own handling shows the message and goes back to the menu.
    if (app.options().headless && game.song >= 0)
        scene.run->onLoadFailed = [a, code](const std::string&) {
            *code = 1;  // the run has logged why
            a->RequestQuit(1);
        };

    // Progress that could not be stored is a failed run, even though its results still show
    // (the store has logged why).
    if (app.options().headless)
        scene.data->onSaveFailed = [code](const std::string&) { *code = 1; };

    // The report is written once the results are ready (their menu in
    // place), with the time they opened.
    struct Opened {
        double at = 0;
        std::int32_t song = 0, score = 0, stars = 0;
        // The best run being watched, if one is: over once its results open.
        std::shared_ptr<platform::ObjectHandle> watching =
            std::make_shared<platform::ObjectHandle>();
    };
    auto opened = std::make_shared<Opened>();
    scene.results->onShown = [a, opened, s, options](std::int32_t idLevel, std::int32_t iScore,
                                                     std::int32_t iStar) {
        // Every finished run is kept (a replay playing back is not a run of the player's).
        if (!s->run->replaying)
            if (platform::Status kept = KeepReplay(DataDirectory(options->dataDir), s->run->replay);
                !kept)
                platform::Log::Warn("The run's replay was not kept: " + kept.error());
        if (platform::GameObject* watched = a->world().Resolve(*opened->watching))
            a->world().Destroy(*watched);
        *opened->watching = {};
        opened->at = a->world().time();
        opened->song = idLevel;
        opened->score = iScore;
        opened->stars = iStar;
    };
    RunOutcome* result = &outcome;
    scene.results->onReady = [a, options, result, s, opened] {
        platform::World& world = a->world();
        // A run of one song ends at its results; a session from the menu goes on. A window
        // reports too when asked (its frame times are the paced ones), and then ends.
        if (options->song < 0 || (!a->options().headless && options->report.empty())) return;
        if (!options->report.empty()) {
            const auto& stats = s->run->stats;
            nlohmann::json report{{"song", opened->song},         {"score", opened->score},
                                  {"stars", opened->stars},       {"taps", stats.taps},
                                  {"misses", stats.misses},       {"maxCombo", stats.maxCombo},
                                  {"frames", world.frameCount()}, {"resultsAt", opened->at},
                                  {"seconds", world.time()}};
            report["offsets"] = OffsetsReport(stats.offsets);
            report["mode"] = std::string(RunMode(stats.strict, stats.endless));
            report["laps"] = stats.laps;
            if (const Replay* recorded = s->run->replaying) {
                bool matches = false;
                report["replay"] = ReplayComparison(*recorded, s->run->replay, matches);
                if (!matches) result->exitCode = 1;
            }
            AddFrameReport(*a, report);
            result->reported = true;
            if (!WriteReport(options->report, report)) {
                Fail("cannot write the report to " + options->report);
                result->exitCode = 1;
            }
        }
        // A run ends here, unless a picture of the results is still to be taken.
        if ((options->autoplay || !options->report.empty()) && a->options().shotPath.empty())
            a->RequestQuit(result->exitCode);
    };

    WireWatchBest(app, scene, game, opened->watching);

    const scene::GameScene* shown = &scene;
    app.SetPhaseProbe([shown] { return FramePhaseOf(ShownScreen(*shown)); });
    BindAppKeys(app);
    app.SetKeyHandler([s](const platform::KeyEvent& key) { return OnGameKey(*s, key); });
    app.SetPadHandler([s](const platform::PadEvent& pad) { OnGamePad(*s, pad); });
    // Back goes to the screen on top; leaving the game is asked first.
    scene.back->onQuit = [a] { a->RequestQuit(0); };
    app.SetBackHandler([s] { s->back->Back(); });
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
        if (app.options().headless) return 1;  // logged where it was read
        scene.message->Show(message, [&app] { app.RequestQuit(1); });
    } else if (firstSong >= static_cast<std::int64_t>(DataManager::listLevels.size())) {
        Fail("there is no song " + std::to_string(firstSong) + "; the catalogue has " +
             std::to_string(DataManager::listLevels.size()));
        return 1;
    } else {
        // Nobody chose the song from the menu, so its curtain covers no menu: the first frame
        // needs none of the menu's pictures (they go up while the song loads), and the way back
        // shows the menu again.
        scene.menu->SetActive(false);
        if (scene.loader->DataTop) scene.loader->DataTop->SetActive(false);
        scene.loader->LoadToPlay(static_cast<std::int32_t>(firstSong));
    }
    return std::nullopt;
}

// A script's steps from its file; null (reported) when it cannot be read or understood.
constexpr std::size_t kMaxScriptBytes = std::size_t{1} << 20;
std::unique_ptr<Script> ReadScript(const std::string& path) {
    // Read up to a bound, from a file or a pipe alike: /dev/zero or a runaway pipe is refused,
    // not read for ever.
    std::ifstream in(path, std::ios::binary);
    std::string text(kMaxScriptBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad() || (!in && !in.eof())) {
        Fail("cannot read the script " + path);
        return nullptr;
    }
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxScriptBytes) {
        Fail("the script " + path + " is longer than " + std::to_string(kMaxScriptBytes >> 20) +
             " MiB");
        return nullptr;
    }
    auto script = ParseScript(std::filesystem::path(path).filename().string(), text);
    if (!script) {
        Fail(script.error());
        return nullptr;
    }
    return std::make_unique<Script>(std::move(script).value());
}

// The script's session, driving the app from its every frame (null without a script).
std::unique_ptr<ScriptSession> StartScript(platform::App& app, scene::GameScene& scene,
                                           const GameOptions& game,
                                           std::unique_ptr<Script>& script) {
    if (!script) return nullptr;
    auto session = std::make_unique<ScriptSession>(app, scene, std::move(*script),
                                                   game.shots.empty() ? "." : game.shots);
    ScriptSession* steps = session.get();
    app.SetFrameHook([steps] { steps->Frame(); });
    platform::App* a = &app;
    // A script's focus steps reach the game as the window's do: the adverts and the pause.
    steps->onFocus = [a](bool gained) { a->ChangeFocus(gained); };
    steps->trace = game.traceScript;
    return session;
}

}  // namespace

void ReportWindowFailure(const std::string& error) {
    // No display is the usual reason on a server or over ssh: say what runs without one.
    if (error.starts_with("no display"))
        Fail(error + " (--headless runs without a window)");
    else
        Fail(error);
}

std::vector<char*> SubcommandFirst(int argc, char** argv) {
    std::vector<char*> out(argv, argv + argc);
    platform::CommandLine cli("keyrain");
    platform::AppOptions appOptions;
    GameOptions game;
    DeclareOptions(cli, appOptions, game);
    // The chart command's own option with a value (its --seed is the game's too).
    std::string tileHeight;
    cli.Text("--tile-height", "S", {}, tileHeight);
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const auto operand = cli.FirstOperand(args);
    if (!operand || *operand == 0) return out;
    const std::string_view word = args[*operand];
    if (word != "chart" && word != "demo" && word != "import" && word != "replay") return out;
    // The program, the subcommand, the options before it, then the rest in their order.
    std::rotate(out.begin() + 1, out.begin() + 1 + static_cast<std::ptrdiff_t>(*operand),
                out.begin() + 2 + static_cast<std::ptrdiff_t>(*operand));
    return out;
}

int RunGame(int argc, char** argv) {
    return RunGame(argc, argv, {});
}

namespace {

// Everything a game run owns while its frames go on, on the heap: a browser calls the frames
// after RunGame has returned. Made in the order below and undone in the reverse.
struct GameRun {
    GameOptions game;
    // A replay's run keeps its results in a folder of its own, gone with the run.
    std::optional<ScratchFolder> replayData;
    std::optional<LogFile> logFile;
    std::unique_ptr<Script> script;
    std::unique_ptr<platform::App> app;
    std::optional<scene::GameScene> scene;
    RunOutcome outcome;
    std::unique_ptr<ScriptSession> session;
    // Answers the host's questions when no script runs (made at the first).
    std::unique_ptr<ScriptSession> asker;
    // The code of a run that can only show its message and stop (a store that cannot be used,
    // a newer game's progress).
    std::optional<int> stopped;

    // What the run tells once its frames are over: the session's end, the report; the exit code.
    int Finish(int appCode) {
        if (stopped) return *stopped;
        int& exitCode = outcome.exitCode;
        if (session && !session->done()) {
            Fail(game.script + ": the session ended before the script did");
            exitCode = 1;
        }
        // A session's report says where it ended; so does a run's that ended before its
        // results (--frames, --seconds), with the frame times and start-up so far.
        if (!game.report.empty() && (game.song < 0 || !outcome.reported)) {
            nlohmann::json report = SessionReport(*scene, app->world());
            AddFrameReport(*app, report);
            if (!WriteReport(game.report, report)) {
                Fail("cannot write the report to " + game.report);
                exitCode = 1;
            }
        }
        return exitCode != 0 ? exitCode : appCode;
    }
};

// Opens the run: its options, log, script, app and scene, wired; or the exit code when it ends
// before its first frame.
std::variant<int, std::shared_ptr<GameRun>> OpenRun(
    int argc, char** argv, platform::InplaceFunction<void(platform::App&)>& onOpen) {
    platform::StartupTimeline::Clear();
    platform::StartupTimeline::Mark("main");
    platform::AppOptions appOptions;
    appOptions.title = kGameTitle;
    auto run = std::make_shared<GameRun>();
    GameOptions& game = run->game;
    // `replay FILE [options]`: the options of a headless run of the replay's song.
    std::vector<char*> replayArgs;
    std::string headless = "--headless";
    if (argc >= 2 && std::string_view(argv[1]) == "replay") {
        if (argc < 3 || std::string_view(argv[2]).starts_with("-"))
            return Usage("replay needs the FILE of a kept run");
        game.replayFile = argv[2];
        replayArgs.assign(argv, argv + argc);
        replayArgs.erase(replayArgs.begin() + 1, replayArgs.begin() + 3);
        replayArgs.push_back(headless.data());
        argc = static_cast<int>(replayArgs.size());
        argv = replayArgs.data();
    }
    if (auto done = ParseOptions(argc, argv, appOptions, game)) return *done;
    if (!game.replayFile.empty()) {
        auto replay = LoadReplayFile(game.replayFile);
        if (!replay) {
            Fail(replay.error());
            return 1;
        }
        game.replay = std::move(replay).value();
        if (game.song >= 0) return Usage("replay plays the replay's own song: leave out --song");
        game.song = game.replay->song;
        if (game.report.empty()) game.report = "-";
        // Playing a replay stores nothing of the player's: its results go to a folder of its own.
        if (game.dataDir.empty()) {
            run->replayData.emplace("keyrain-replay");
            if (!run->replayData->ok()) {
                Fail("cannot make a folder for the replay's run");
                return 1;
            }
            game.dataDir = run->replayData->path().string();
        }
    }
    run->logFile.emplace(appOptions, game);
    run->script = game.script.empty() ? nullptr : ReadScript(game.script);
    if (!game.script.empty() && !run->script) return 2;
    // A run's report gives its frame times, drawing included; a scripted session's report only
    // says where it ended, and drawing its every frame would only slow it down.
    appOptions.drawEveryFrame = !game.report.empty() && game.song >= 0 && game.script.empty();
    std::string storeError;
    run->app = OpenApp(appOptions, game, storeError);
    if (!run->app) return 1;
    platform::App& app = *run->app;
    if (!game.content.empty()) app.resources().AddRootFirst(game.content);
    scene::GameScene& scene = run->scene.emplace(BuildScene(app.world(), game));
    platform::StartupTimeline::Mark("scene");
    WireRun(app, scene, game, run->outcome);
    GameRun* r = run.get();
    const auto offerQueries = [r] {
        platform::backend::OfferQueries([r](std::string_view query) {
            if (!r->session && !r->asker)
                r->asker =
                    std::make_unique<ScriptSession>(*r->app, *r->scene, Script{"host", {}}, ".");
            return (r->session ? *r->session : *r->asker).Answer(query);
        });
    };
    // A store that cannot be used, or a newer game's progress: say so and stop, before anything
    // could write over it.
    if (const std::string& error = storeError.empty() ? scene.data->dataError : storeError;
        !error.empty()) {
        if (app.options().headless) {
            Fail(error);
            return 1;
        }
        platform::App* a = &app;
        scene.message->Show(error, [a] { a->RequestQuit(1); });
        run->session = StartScript(app, scene, game, run->script);
        run->stopped = 1;
        offerQueries();
        return run;
    }
    InstallAdverts(app.world(), game.ads, /*startUp=*/game.song < 0);
    platform::StartupTimeline::Mark("adverts");
    scene::GameScene* s = &scene;
    // Back in the foreground, the songs folder is read again: the player may have put files
    // there meanwhile. Only over the menu: a run holds its song.
    auto focus = [s](bool gained) {
        AdsManager::Get().OnApplicationFocus(gained);
        if (gained && s->menu && s->menu->activeInHierarchy() && s->data->isLoadDone)
            s->data->RefreshMySongs();
    };
    app.SetFocusHandler(focus);
    // Where there are no threads (a browser), a song is made of its file on the main thread.
    if (scene.importer) scene.importer->isInline = app.options().headless || !platform::kHasThreads;
    app.SetDropHandler([s](const std::filesystem::path& file) {
        if (s->importer) s->importer->Import(file);
    });
    if (game.autoplay) app.world().CreateObject("AutoPlay").AddComponent<AutoPlay>();
    if (game.replay) {
        auto& player = app.world().CreateObject("ReplayPlayer").AddComponent<ReplayPlayer>();
        player.replay = *game.replay;
        platform::App* a = &app;
        int* code = &run->outcome.exitCode;
        player.onRefused = [a, code](const std::string& why) {
            Fail("the replay cannot be played: " + why);
            *code = 1;
            a->RequestQuit(1);
        };
        player.Arm();
    }
    if (game.song >= 0)
        if (auto failed = OpenFirstSong(app, scene, game)) return *failed;
    platform::StartupTimeline::Mark("first song opened");
    run->session = StartScript(app, scene, game, run->script);
    offerQueries();
    if (onOpen) onOpen(app);
    return run;
}

}  // namespace

int RunGame(int argc, char** argv, platform::InplaceFunction<void(platform::App&)> onOpen) {
    std::vector<char*> ordered = SubcommandFirst(argc, argv);
    argc = static_cast<int>(ordered.size());
    argv = ordered.data();
    if (argc >= 2 && std::string_view(argv[1]) == "chart") return RunChart(argc, argv);
    if (argc >= 2 && std::string_view(argv[1]) == "import") return RunImport(argc, argv);
    auto opened = OpenRun(argc, argv, onOpen);
    if (const int* code = std::get_if<int>(&opened)) return *code;
    std::shared_ptr<GameRun> run = std::get<std::shared_ptr<GameRun>>(std::move(opened));
    run->app->BeginFrames();
    // A browser goes on after this returns: its code reaches the page, not this caller.
    return platform::backend::DriveFrames([run] { return run->app->Frame(); },
                                          [run] { return run->Finish(run->app->exitCode()); })
        .value_or(0);
}

}  // namespace keyrain
