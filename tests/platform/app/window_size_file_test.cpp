#include "platform/app/window_size_file.h"

#include <gtest/gtest.h>

#include <fstream>

namespace keyrain::platform {
namespace {

TEST(WindowSizeFile, KeepsASizeAndRefusesWhatNoWindowCouldBe) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / "keyrain-window-size";
    std::filesystem::remove_all(dir);
    const auto file = dir / kWindowSizeFile;
    EXPECT_FALSE(LoadWindowSize(file)) << "no file yet";
    ASSERT_TRUE(SaveWindowSize(file, {1280, 720})) << "the folder is made";
    EXPECT_EQ(LoadWindowSize(file), (Vec2{1280, 720}));
    EXPECT_FALSE(SaveWindowSize(file, {0, 0})) << "a window with no size is not kept";
    EXPECT_EQ(LoadWindowSize(file), (Vec2{1280, 720})) << "and leaves the last one";

    for (const char* text : {"", "wide tall", "1280", "20 20", "1280 99999", "-5 700"}) {
        std::ofstream(file, std::ios::trunc) << text;
        EXPECT_FALSE(LoadWindowSize(file)) << "'" << text << "'";
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace keyrain::platform
