#include "app/chart_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/device/resources.h"
#include "support/game/game_fixture.h"
#include "support/temp_dir.h"

namespace keyrain {
namespace {

// `keyrain chart FILE` takes what the game takes: a chart over the resource cap is refused by
// its size, before a byte of it is read.
TEST(ChartCommand, AFileOverTheResourceCapIsRefusedUnread) {
    const testing::TempDir temp("keyrain-chart");
    const std::filesystem::path& dir = temp.path();
    struct Case {
        const char* name;
        std::uintmax_t size;  // 0: a small valid chart
        int code;
        const char* says;
    };
    const Case cases[] = {
        {"small", 0, 0, ""},
        {"at the cap", platform::Resources::kMaxBytes, 1, "not Base64"},
        {"over the cap", platform::Resources::kMaxBytes + 1, 1, "-byte cap"},
    };
    platform::Resources resources;
    for (const Case& c : cases) {
        const std::filesystem::path file = dir / c.name;
        if (c.size == 0)
            std::ofstream(file) << testing::ChartText(100, testing::SingleTiles(3));
        else
            std::filesystem::resize_file((std::ofstream(file), file), c.size);  // sparse zeros
        const std::string path = file.string();
        const std::string_view args[] = {path};
        std::ostringstream out, err;
        EXPECT_EQ(RunChartCommand(args, resources, out, err), c.code) << c.name << err.str();
        EXPECT_NE(err.str().find(c.says), std::string::npos) << c.name << ": " << err.str();
    }
}

}  // namespace
}  // namespace keyrain
