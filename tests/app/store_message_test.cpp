// A game in a window whose store cannot be used opens all the same to say why, where the file
// is and what the player can do; OK quits with 1, and the file is left as it was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "platform/sdl/sqlite_settings_store.h"
#include "support/temp_dir.h"

namespace keyrain {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(StoreMessage, AWindowSaysWhyTheStoreCannotBeUsedAndWhereItIs) {
    struct Case {
        const char* what;
        std::function<std::unique_ptr<platform::SqliteSettingsStore>(const fs::path&)> make;
        const char* why;     // words of the message
        const char* advice;  // and of what to do
    };
    const Case cases[] = {
        {"not a store",
         [](const fs::path& f) {
             std::ofstream(f, std::ios::binary) << "S";
             return nullptr;
         },
         "not a Keyrain store", "move it elsewhere"},
        {"in use",
         [](const fs::path& f) {
             return std::move(platform::SqliteSettingsStore::Open(f).value());
         },
         "Keyrain is running", "close it and start"},
    };
    for (const Case& c : cases) {
        const testing::TempDir dir("keyrain-store-message");
        const fs::path file = dir.path() / "data" / "settings.db";
        fs::create_directories(file.parent_path());
        const auto holder = c.make(file);
        const std::string before = ReadAll(file);
        const fs::path script = dir.path() / "message.keyrain";
        std::ofstream(script) << "wait screen is message within 10\n"
                              << "expect label Message/Card/Text has \"" << c.why << "\"\n"
                              << "expect label Message/Card/Text has \"" << c.advice << "\"\n"
                              << "expect label Message/Card/Text has " << file.string() << ":\n"
                              << "shot message\n"
                              << "tap Message/Card/Ok\n";
        // A window on SDL's dummy driver: no --headless.
        const std::string command =
            "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + std::string(KEYRAIN_BINARY) +
            " --data-dir '" + file.parent_path().string() + "' --script '" + script.string() +
            "' --shots '" + dir.path().string() + "' 2>'" + (dir.path() / "err").string() + "'";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << c.what;
        const std::string err = ReadAll(dir.path() / "err");
        EXPECT_EQ(WEXITSTATUS(status), 1) << c.what << ": " << err;
        EXPECT_EQ(err.find("keyrain: message.keyrain:"), std::string::npos)
            << c.what << ": " << err;
        EXPECT_TRUE(fs::exists(dir.path() / "message.png")) << c.what << ": the message was shown";
        EXPECT_EQ(ReadAll(file), before) << c.what << ": the file is left as it was";
        EXPECT_FALSE(fs::exists(file.parent_path() / "window-size")) << c.what;
    }
}

}  // namespace
}  // namespace keyrain
