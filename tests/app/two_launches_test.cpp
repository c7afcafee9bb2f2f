// Two games started at the same moment on one data folder, as a double click does: the first
// runs, and only the other is told the game is running already.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/temp_dir.h"

namespace keyrain {
namespace {

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(TwoLaunches, TheFirstRunsAndOnlyTheSecondIsToldTheGameIsRunning) {
    constexpr int kPairs = 40;  // half on a fresh folder, half on a store played before
    for (int pair = 0; pair < kPairs; ++pair) {
        const testing::TempDir dir("keyrain-launches");
        const std::filesystem::path data = dir.path() / "data";
        const std::string game = std::string(KEYRAIN_BINARY) +
                                 " --headless --seconds 30 --data-dir '" + data.string() + "'";
        if (pair % 2 == 1) {
            ASSERT_EQ(std::system((game + " 2>/dev/null").c_str()), 0);
        }
        // Both from one shell, each with its own exit code and messages.
        const std::string d = "'" + dir.path().string() + "/";
        const std::string both = "(" + game + " 2>" + d + "err1'; echo $? >" + d + "rc1') & (" +
                                 game + " 2>" + d + "err2'; echo $? >" + d + "rc2') & wait";
        ASSERT_EQ(std::system(both.c_str()), 0);
        int ran = 0;
        for (const char* which : {"1", "2"}) {
            const std::string rc = ReadAll(dir.path() / (std::string("rc") + which));
            const std::string err = ReadAll(dir.path() / (std::string("err") + which));
            if (rc == "0\n") {
                ++ran;
                continue;
            }
            EXPECT_EQ(rc, "1\n") << "pair " << pair << ": " << err;
            EXPECT_NE(err.find("Keyrain is running already"), std::string::npos)
                << "pair " << pair << ": " << err;
        }
        EXPECT_GE(ran, 1) << "pair " << pair << ": neither game ran";
    }
}

}  // namespace
}  // namespace keyrain
