// Fuzzes a whole run of a chart: the bytes are the JSON inside a chart file, which the game
// loads as the only song of its catalogue, lays out and plays with autoplay for a few hundred
// frames on the fixed clock. Nothing may crash or overflow (the sanitizers stop the run), and
// loading must end within its first frames: a chart the reader takes is laid out and seated,
// one it refuses is reported, never left on the loading screen.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "chart/chart_reader.h"
#include "data/data_manager.h"
#include "gameplay/auto_play.h"
#include "gameplay/game_play_manager.h"
#include "gameplay/spawn_node.h"
#include "platform/app/service_set.h"
#include "platform/app/systems.h"
#include "platform/core/clock.h"
#include "platform/core/static_state.h"
#include "platform/core/world.h"
#include "platform/device/log.h"
#include "platform/device/resources.h"
#include "platform/input/input.h"
#include "platform/text/codec.h"
#include "scene/game_scene.h"
#include "shell/loader.h"

namespace {

namespace fs = std::filesystem;

// What the run writes to the log is not the fuzzer's business.
struct Quiet final : keyrain::platform::LogSink {
    void Write(keyrain::platform::LogLevel, std::string_view) override {}
};

// A folder with the one-song catalogue; the chart file is rewritten for each input.
const fs::path& Folder() {
    static const fs::path dir = [] {
        char tmpl[] = "/tmp/keyrain-fuzz-play-XXXXXX";
        if (!mkdtemp(tmpl)) {
            std::perror("play_chart: mkdtemp");
            std::abort();
        }
        const fs::path d = tmpl;
        fs::create_directories(d / "Data");
        fs::create_directories(d / "metadata");
        std::ofstream(d / "Data" / "Catalogue.json")
            << R"({"Level":[{"id":1,"name":"Chart","singer":"Fuzz","status":0,"rank":0,"price":0}]})";
        keyrain::platform::Log::SetSink(std::make_shared<Quiet>());
        return d;
    }();
    return dir;
}

void Check(bool holds) {
    if (!holds) std::abort();
}

constexpr int kFrames = 300;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace keyrain;
    const std::string text =
        platform::EncodeBase64(std::string_view(reinterpret_cast<const char*>(data), size));
    const fs::path& dir = Folder();
    std::ofstream(dir / "metadata" / "Fuzz-Chart", std::ios::trunc) << text;
    const auto chart = ParseChart(text);
    bool playable = false;
    if (chart)
        for (const ChartEntry& e : chart.value().lstTiles)
            playable = playable || !e.notes.empty();

    platform::ResetStaticState();
    platform::Resources resources;
    resources.AddRoot(dir);
    platform::ServiceSet services = platform::ServiceSet::Recording();
    platform::Random random;
    platform::FixedClock clock;
    {
        platform::World world;
        world.services().random = &random;
        world.services().resources = &resources;
        services.Install(world.services());
        platform::CreateSystems(world);
        world.system<platform::Input>().camera().Set({720, 1280}, 1);
        scene::GameScene scene = scene::BuildGameScene(world, {});
        bool failed = false;
        scene.run->onLoadFailed = [&failed](const std::string&) { failed = true; };
        scene.data->LoadData();
        world.Step(clock.NextFrame());
        world.CreateObject("AutoPlay").AddComponent<AutoPlay>();
        scene.loader->LoadToPlay(0);
        for (int frame = 0; frame < kFrames; ++frame) {
            world.Step(clock.NextFrame());
            // Loading ends under the curtain within a second: seated or reported.
            if (frame == 60) Check(playable ? SpawnNode::isLoadDone && !failed : failed);
        }
        world.Clear();
    }
    return 0;
}
