// A headless run (a test, a scripted session) opens no browser: a link pressed there is
// recorded, never handed to the system's opener.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "support/temp_dir.h"

namespace keyrain {
namespace {

TEST(HeadlessLinks, APressedLinkRunsNoProgram) {
    const testing::TempDir dir("keyrain-links");
    const std::filesystem::path bin = dir.path() / "bin", marker = dir.path() / "opened";
    std::filesystem::create_directories(bin);
    // An opener of our own first on the PATH, which leaves a mark when it runs.
    {
        std::ofstream opener(bin / "xdg-open");
        opener << "#!/bin/sh\necho \"$1\" > '" << marker.string() << "'\n";
    }
    std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
    {
        std::ofstream script(dir.path() / "links.keyrain");
        script << "wait screen is menu within 15\n"
                  "tap Menu/BottomBar/SettingsTab\n"
                  "wait screen is settings within 1\n"
                  "tap Menu/SettingsPage/Card/Privacy\n"
                  "wait 1\n";
    }
    const std::string command = "PATH='" + bin.string() + "':\"$PATH\" " + KEYRAIN_BINARY +
                                " --headless --privacy-url https://privacy.test/policy" +
                                " --data-dir '" + (dir.path() / "data").string() + "' --script '" +
                                (dir.path() / "links.keyrain").string() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    // The opener is not waited for: give one that was started the time to leave its mark.
    for (int i = 0; i < 20 && !std::filesystem::exists(marker); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(std::filesystem::exists(marker)) << "a headless run opened a link";
}

}  // namespace
}  // namespace keyrain
