// The game binary's headless report: it is written once the results screen
// is ready (its menu in place), with the time the screen opened, and the machine's side.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "support/command_output.h"
#include "support/temp_dir.h"

namespace keyrain {
namespace {

TEST(HeadlessReport, EndsWhenTheResultsAreReadyWithEachPhasesFramesAndAllocations) {
    const testing::TempDir dir("keyrain-report");
    const std::string out = testing::CommandOutput(
        std::string(KEYRAIN_BINARY) + " --headless --song 0 --autoplay --report - --data-dir " +
        dir.path().string() + " 2>/dev/null");
    const auto report = nlohmann::json::parse(out, nullptr, false);
    ASSERT_TRUE(report.is_object()) << out;
    ASSERT_TRUE(report.contains("resultsAt")) << out;
    const int stars = report["stars"];
    const int score = report["score"];
    ASSERT_EQ(stars, 3);
    // Stars 0.5 s apart, the count-up score / 2000 s, the menu 0.5 s later in 0.15 s.
    const double ready = 0.5 * stars + static_cast<float>(score) / 2000.f + 0.65;
    const double opened = report["resultsAt"], seconds = report["seconds"];
    EXPECT_GT(opened, 0);
    EXPECT_NEAR(seconds - opened, ready, 2.0 / 60) << out;
    // Every tap was rated (and every press on a double's partner besides); the autoplay lands
    // within a frame of the Perfect point.
    const auto& offsets = report["offsets"];
    int rated = 0;
    for (const int c : offsets["counts"])
        rated += c;
    EXPECT_GE(rated, report["taps"].get<int>()) << out;
    EXPECT_LE(std::abs(offsets["mean"].get<double>()), 1000.0 / 60) << out;
    EXPECT_EQ(report["mode"], "normal");
    EXPECT_EQ(report["laps"], 0);

    // Every frame is counted in exactly one phase, and a song's run has play and results frames.
    ASSERT_TRUE(report.contains("phases")) << out;
    std::uint64_t counted = 0;
    for (const auto& [name, phase] : report["phases"].items()) {
        counted += phase["count"].get<std::uint64_t>();
        EXPECT_LE(phase["p50"].get<double>(), phase["p99"].get<double>()) << name;
        EXPECT_LE(phase["p99"].get<double>(), phase["max"].get<double>()) << name;
    }
    // The report is written during its last frame, before that frame's time is known.
    EXPECT_EQ(counted + 1, report["frames"].get<std::uint64_t>()) << out;
    EXPECT_GT(report["phases"]["play"]["count"].get<int>(), 60) << out;
    EXPECT_GT(report["phases"]["results"]["count"].get<int>(), 0) << out;

    // The heap allocations per frame: a song's frames take none once it runs (the frame of its
    // first tap sets it up), the results' opening takes some. (A whole song takes a while under
    // a sanitizer: its report is read once for all of this.)
    const auto& phases = report["phases"];
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    EXPECT_FALSE(phases["play"].contains("allocsPerFrame")) << "a sanitizer owns the allocator";
    return;
#endif
    ASSERT_TRUE(phases["play"].contains("allocsPerFrame")) << out;
    EXPECT_LT(phases["play"]["allocsPerFrame"]["ours"].get<double>(), 0.01) << out;
    EXPECT_GT(phases["results"]["allocsPerFrame"]["ours"].get<double>(), 0) << out;
    EXPECT_EQ(phases["play"]["allocsPerFrame"]["windowSystem"].get<double>(), 0) << out;
}

// The run is kept as a replay, and playing it headless reports the same figures; a damaged
// file is refused with its reason.
TEST(HeadlessReport, AKeptRunReplaysToTheSameFigures) {
    const testing::TempDir dir("keyrain-replay");
    const std::string game = std::string(KEYRAIN_BINARY);
    const auto run = nlohmann::json::parse(
        testing::CommandOutput(game + " --headless --song 0 --autoplay --report - --data-dir " +
                               dir.path().string() + " 2>/dev/null"),
        nullptr, false);
    ASSERT_TRUE(run.is_object());
    const std::filesystem::path best = dir.path() / "replays" / "song0-best.json";
    ASSERT_TRUE(std::filesystem::exists(best));
    const auto replayed = nlohmann::json::parse(
        testing::CommandOutput(game + " replay " + best.string() + " 2>/dev/null"), nullptr, false);
    ASSERT_TRUE(replayed.is_object());
    for (const char* figure : {"score", "stars", "taps", "misses", "maxCombo"})
        EXPECT_EQ(replayed[figure], run[figure]) << figure;
    EXPECT_EQ(replayed["replay"]["matches"], true);

    std::ifstream in(best);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    text[text.find("\"score\":") + 8] = '9';
    const std::filesystem::path damaged = dir.path() / "damaged.json";
    std::ofstream(damaged) << text;
    const std::string said =
        testing::CommandOutput(game + " replay " + damaged.string() + " 2>&1; echo rc=$?");
    EXPECT_NE(said.find("the replay is damaged"), std::string::npos) << said;
    EXPECT_NE(said.find("rc=1"), std::string::npos) << said;
}

// Start-up is timed from the parent's spawn when it gives a reading that can be one.
TEST(HeadlessReport, TimesStartUpFromTheSpawnWhenTheParentSaysWhen) {
    const double now =
        std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    struct Case {
        std::string clock;
        const char* from;
    };
    for (const Case& c : {Case{std::to_string(now), "spawn"}, Case{"soon", "load"},
                          Case{std::to_string(now + 3600), "load"}}) {
        const testing::TempDir dir("keyrain-report");
        const std::string out = testing::CommandOutput(
            "KEYRAIN_SPAWN_CLOCK=" + c.clock + " " + KEYRAIN_BINARY +
            " --headless --frames 2 --report - --data-dir " + dir.path().string() + " 2>/dev/null");
        const auto report = nlohmann::json::parse(out, nullptr, false);
        ASSERT_TRUE(report.is_object()) << out;
        EXPECT_EQ(report.value("startupFrom", ""), c.from) << c.clock;
        EXPECT_GT(report.value("startupMs", 0.0), 0) << c.clock;
    }
}

// A session's report (no --song) carries the machine's side too: a menu
// session's peak memory is measured the same way as a run's.
TEST(HeadlessReport, ASessionTellsItsScreenAndItsFramesAndPeakMemory) {
    const testing::TempDir dir("keyrain-report");
    const std::string out = testing::CommandOutput(
        std::string(KEYRAIN_BINARY) + " --headless --seconds 4 --report - --data-dir " +
        dir.path().string() + " 2>/dev/null");
    const auto report = nlohmann::json::parse(out, nullptr, false);
    ASSERT_TRUE(report.is_object()) << out;
    EXPECT_EQ(report.value("screen", ""), "menu") << out;
    EXPECT_GT(report.value("peakMB", 0.0), 0) << out;
    EXPECT_GT(report.value("startupMs", 0.0), 0) << out;
    EXPECT_TRUE(report.contains("frameMsP99")) << out;
}

}  // namespace
}  // namespace keyrain
