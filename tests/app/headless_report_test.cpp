// The game binary's headless report: it is written once the results screen
// is ready (its menu in place), with the time the screen opened.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "support/temp_dir.h"

namespace keyrain {
namespace {

std::string Output(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe))
        out += buffer.data();
    pclose(pipe);
    return out;
}

TEST(HeadlessReport, EndsWhenTheResultsAreReady) {
    const testing::TempDir dir("keyrain-report");
    const std::string out = Output(std::string(KEYRAIN_BINARY) +
                                   " --headless --song 0 --autoplay --report - --data-dir " +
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
}

// A session's report (no --song) carries the machine's side too: a menu
// session's peak memory is measured the same way as a run's.
TEST(HeadlessReport, ASessionTellsItsScreenAndItsFramesAndPeakMemory) {
    const testing::TempDir dir("keyrain-report");
    const std::string out =
        Output(std::string(KEYRAIN_BINARY) + " --headless --seconds 4 --report - --data-dir " +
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
