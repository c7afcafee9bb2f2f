// The game's start-up, from the spawn of its process to its first frame: the
// real binary in a window (the display in DISPLAY, else SDL's dummy video
// driver), the software renderer and the dummy audio driver, once into the
// menu's start-up screen and once straight into a song (--song 0). Each
// spawn runs one frame and writes its report; the figures are the spawn to
// the first frame on the steady clock (the whole process: loading the
// libraries, SDL, the window, the scene, the first upload and draw) and the
// report's own spawn-to-first-frame startupMs, as p50, min and max.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

extern char** environ;

namespace {

double SteadyNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct Spread {
    std::vector<double> values;
    void Report(benchmark::State& state, const std::string& name) {
        if (values.empty()) return;
        std::sort(values.begin(), values.end());
        state.counters[name + "_p50"] = values[values.size() / 2];
        state.counters[name + "_min"] = values.front();
        state.counters[name + "_max"] = values.back();
    }
};

void BM_StartupToFirstFrame(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_RENDER_DRIVER", "software", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    const bool song = state.range(0) != 0;
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("keyrain-startup-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // A windowed run keeps a log in the state folder: the benchmark's stays in its own folder.
    ::setenv("XDG_STATE_HOME", dir.c_str(), 1);
    const std::string report = (dir / "report.json").string();
    std::vector<std::string> args{
        KEYRAIN_BINARY, "--frames", "1", "--report", report, "--data-dir", (dir / "data").string()};
    if (song) args.insert(args.end(), {"--song", "0", "--autoplay"});
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // One spawn first, so the player's store exists as it does for a returning player.
    auto spawn = [&](double& spawnedAt) {
        std::filesystem::remove(report);
        pid_t pid = 0;
        spawnedAt = SteadyNow();
        // The game times its start-up from this reading, not from the kernel's coarse ticks.
        ::setenv("KEYRAIN_SPAWN_CLOCK", std::to_string(spawnedAt).c_str(), 1);
        if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
        int status = 0;
        return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };
    double spawnedAt = 0;
    if (!spawn(spawnedAt)) state.SkipWithError("the game did not start");
    Spread wall, startup;
    for (auto _ : state) {
        if (!spawn(spawnedAt)) {
            state.SkipWithError("the game did not start");
            break;
        }
        std::ifstream in(report);
        const auto json = nlohmann::json::parse(in, nullptr, false);
        if (!json.is_object() || !json.contains("firstFrameClock")) {
            state.SkipWithError("no first frame in the report");
            break;
        }
        wall.values.push_back((json["firstFrameClock"].get<double>() - spawnedAt) * 1e3);
        startup.values.push_back(json["startupMs"].get<double>());
    }
    std::filesystem::remove_all(dir);
    wall.Report(state, "spawn_to_first_frame_ms");
    startup.Report(state, "startupMs");
}
BENCHMARK(BM_StartupToFirstFrame)
    ->ArgName("song")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond);

}  // namespace
