// What a launch fetches over the network, on the game's own start-up and menu: nothing unless
// the house advert has an address, from the build or the command line. The backend's HTTP
// client is swapped for a scripted one, which records every address asked for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ads/ads_system.h"
#include "app/game_main.h"
#include "keyrain/config.h"
#include "platform/app/app.h"
#include "platform/core/program_name.h"
#include "support/scripted_http.h"
#include "support/temp_dir.h"

namespace keyrain {
namespace {

constexpr const char* kHouse = "https://house.test/android/";

struct Launch {
    bool checked = false;  // the menu made its house-advert check, and it is over
    std::vector<std::string> asked;
    int exitCode = -1;
};

// Runs the game with `options` until the menu's house-advert check is over: at most 15 s in a
// window. Headless time is simulated and runs far ahead of the download's thread on a busy
// machine, so there the bound is ten simulated minutes; the run still ends with the check.
Launch LaunchWith(const std::vector<std::string>& options) {
    const testing::TempDir data("keyrain-launch");
    const bool headless = std::find(options.begin(), options.end(), "--headless") != options.end();
    std::vector<std::string> args{"keyrain", "--seconds", headless ? "600" : "15", "--data-dir",
                                  data.path().string()};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    testing::ScriptedHttp http;  // answers 404 to everything: the check ends at the logo
    Launch launch;
    launch.exitCode =
        RunGame(static_cast<int>(argv.size()), argv.data(), [&http, &launch](platform::App& app) {
            app.world().services().http = &http;
            platform::App* a = &app;
            // The check shows the house advert's object; its download, if any, has ended.
            app.SetFrameHook([a, &launch] {
                const AdsSystem* ads = AdsSystem::TryGet();
                if (launch.checked || !ads || !ads->gameObject().activeSelf() ||
                    ads->IsRoutineRunning("Download"))
                    return;
                launch.checked = true;
                a->RequestQuit(0);
            });
        });
    launch.asked = http.asked();
    return launch;
}

// The game in this process finds its content as an installed one does, through
// $XDG_DATA_DIRS: here a folder that links the build's content under the program's name.
class LaunchNetwork : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SetProgramName(kProgramName);
        std::filesystem::create_directory_symlink(KEYRAIN_TEST_ASSET_DIR,
                                                  share_.path() / kProgramName);
        if (const char* dirs = std::getenv("XDG_DATA_DIRS")) saved_ = dirs;
        ::setenv("XDG_DATA_DIRS", share_.path().c_str(), 1);
    }
    void TearDown() override {
        if (saved_)
            ::setenv("XDG_DATA_DIRS", saved_->c_str(), 1);
        else
            ::unsetenv("XDG_DATA_DIRS");
    }

private:
    testing::TempDir share_{"keyrain-share"};
    std::optional<std::string> saved_;
};

TEST_F(LaunchNetwork, NothingIsFetchedUnlessTheHouseAdvertHasAnAddress) {
    const std::string logo = std::string(kHouse) + "ad_logo.png";
    // A window's default is the build's address, which a build leaves empty unless set.
    std::vector<std::string> windowDefault;
    if (*config::houseAdBaseUrl)
        windowDefault = {std::string(config::houseAdBaseUrl) + "ad_logo.png"};
    struct Case {
        const char* name;
        std::vector<std::string> options;
        std::vector<std::string> asked;
    };
    const Case cases[] = {
        {"a window", {}, windowDefault},
        {"headless", {"--headless"}, {}},
        {"a window, an address", {"--house-ad-url", kHouse}, {logo}},
        {"headless, an address", {"--headless", "--house-ad-url", kHouse}, {logo}},
    };
    for (const Case& c : cases) {
        const Launch launch = LaunchWith(c.options);
        EXPECT_EQ(launch.exitCode, 0) << c.name;
        EXPECT_TRUE(launch.checked) << c.name << ": the menu never made its check";
        EXPECT_EQ(launch.asked, c.asked) << c.name;
    }
}

}  // namespace
}  // namespace keyrain
