// The program's command line as a desktop user meets it, on the real binary: --version, --help,
// one-line usage errors, subcommands after options, no display, and where the log goes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "keyrain/config.h"
#include "support/temp_dir.h"

namespace keyrain {
namespace {

struct Ran {
    int code = -1;
    std::vector<std::string> lines;  // standard output, then standard error
    std::string out;                 // standard output alone
};

// Runs the binary with `args` under `env` (VAR=value words, or -u VAR to unset one).
Ran RunKeyrain(const std::string& env, const std::string& args) {
    const testing::TempDir dir("keyrain-cli");
    const std::filesystem::path err = dir.path() / "stderr";
    const std::string command =
        "env " + env + " " + KEYRAIN_BINARY + " " + args + " 2>" + err.string();
    Ran ran;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return ran;
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe))
        ran.out += buffer.data();
    const int status = pclose(pipe);
    ran.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::string all = ran.out;
    if (FILE* e = std::fopen(err.c_str(), "r")) {
        while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), e))
            all += buffer.data();
        std::fclose(e);
    }
    std::size_t from = 0;
    for (std::size_t nl = all.find('\n'); nl != std::string::npos; nl = all.find('\n', from)) {
        ran.lines.push_back(all.substr(from, nl - from));
        from = nl + 1;
    }
    if (from < all.size()) ran.lines.push_back(all.substr(from));
    return ran;
}

// Each case under a home of its own, so nothing reaches the user's folders.
class CommandLineTest : public ::testing::Test {
protected:
    // `unset`: "-u VAR" words; `video`: SDL's video driver (empty: none asked for).
    std::string Env(const std::string& unset = {}, const std::string& video = "dummy") const {
        return unset + " XDG_STATE_HOME=" + state().string() +
               " XDG_DATA_HOME=" + share().string() +
               (video.empty() ? "" : " SDL_VIDEODRIVER=" + video) + " SDL_AUDIODRIVER=dummy";
    }
    std::filesystem::path state() const { return home_.path() / "state"; }
    std::filesystem::path share() const { return home_.path() / "share"; }
    std::filesystem::path data() const { return home_.path() / "data"; }
    const std::filesystem::path& home() const { return home_.path(); }

private:
    testing::TempDir home_{"keyrain-cli-home"};
};

TEST_F(CommandLineTest, ExitCodeAndFirstLine) {
    const std::string version = std::string("keyrain ") + config::projectVersion;
    const std::string tryHelp = "Try 'keyrain --help' for more information.";
    const std::string tryChart = "Try 'keyrain chart --help' for more information.";
    const std::string tryImport = "Try 'keyrain import --help' for more information.";
    const std::string tryDemo = "Try 'keyrain demo --help' for more information.";
    const std::string noCommand =
        "keyrain: unknown command \"play\" (the commands are chart, import, demo and replay)";
    struct Case {
        const char* args;
        int code;
        std::string first;   // the first line of output, exactly
        std::string second;  // for a usage error, the pointer to --help: all there is after it
    };
    const Case cases[] = {
        {"--version", 0, version, ""},
        {"--headless --version --song 0", 0, version, ""},
        {"--help", 0, "usage: keyrain [options]", ""},
        {"-h", 0, "usage: keyrain [options]", ""},
        {"--bogus", 2, "keyrain: unknown option --bogus", tryHelp},
        {"--song", 2, "keyrain: option --song needs N", tryHelp},
        {"--song 9999999", 2,
         "keyrain: option --song \"9999999\": expected a whole number from 0 to 100000", tryHelp},
        {"--headless", 2,
         "keyrain: --headless without --song needs --shot, --frames, --seconds or --script, or "
         "it would never end",
         tryHelp},
        {"play", 2, noCommand, tryHelp},
        {"--seed 3 play", 2, noCommand, tryHelp},
        {"--headless --frames 1 play chart", 2, noCommand, tryHelp},
        // A subcommand after options takes them as its own, or refuses them in one line.
        {"--song 1 chart 0", 2, "keyrain chart: unknown option --song", tryChart},
        {"--log D chart 0", 2, "keyrain chart: unknown option --log", tryChart},
        {"chart 0 --log D", 2, "keyrain chart: unknown option --log", tryChart},
        {"chart", 2, "keyrain chart: which chart? give a SONG_INDEX or a FILE", tryChart},
        {"chart 0 --tile-height 0", 2,
         "keyrain chart: --tile-height needs a whole number from 1 to 2048", tryChart},
        {"chart 0 --tile-height 2049", 2,
         "keyrain chart: --tile-height needs a whole number from 1 to 2048", tryChart},
        {"--headless --seconds 1 --content /nonexistent", 2,
         "keyrain: --content /nonexistent: no such folder", tryHelp},
        {"--headless --script /dev/zero", 2, "keyrain: the script /dev/zero is longer than 1 MiB",
         ""},
        {"--headless chart 0", 2, "keyrain chart: unknown option --headless", tryChart},
        {"import", 2, "keyrain import: which files? give one or more MIDI files", tryImport},
        {"--seed 2 import a.mid", 2, "keyrain import: unknown option --seed", tryImport},
        {"--seed 2 chart --help", 0,
         "usage: keyrain chart (SONG_INDEX | FILE) [--tile-height S] [--seed N] [--content DIR]",
         ""},
        {"--size 400x700 demo --bogus", 2, "keyrain: unknown option --bogus", tryDemo},
        {"--song 2 demo", 2, "keyrain: unknown option --song", tryDemo},
        {"--size 400x700 demo --help", 0, "usage: keyrain demo [options]", ""},
        {"replay", 2, "keyrain: replay needs the FILE of a kept run", tryHelp},
        {"replay --song 1", 2, "keyrain: replay needs the FILE of a kept run", tryHelp},
        {"replay /no/such/replay.json", 1,
         "keyrain: cannot read /no/such/replay.json: No such file or directory", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const Ran ran = RunKeyrain(Env(), c.args);
        EXPECT_EQ(ran.code, c.code);
        ASSERT_FALSE(ran.lines.empty());
        EXPECT_EQ(ran.lines[0], c.first);
        if (!c.second.empty()) {
            ASSERT_EQ(ran.lines.size(), 2U);
            EXPECT_EQ(ran.lines[1], c.second);
        }
    }
}

// Options before the subcommand are read as if they came after it.
TEST_F(CommandLineTest, ASubcommandTakesTheOptionsBeforeIt) {
    const Ran before = RunKeyrain(Env(), "--seed 3 --tile-height 200 chart 0");
    const Ran after = RunKeyrain(Env(), "chart 0 --seed 3 --tile-height 200");
    const Ran plain = RunKeyrain(Env(), "chart 0");
    ASSERT_EQ(before.code, 0);
    ASSERT_EQ(after.code, 0);
    ASSERT_TRUE(before.out.starts_with("{")) << before.out.substr(0, 200);
    EXPECT_EQ(before.out, after.out);
    EXPECT_NE(before.out, plain.out);  // the options were taken, not dropped
}

TEST_F(CommandLineTest, HelpListsTheCommandsTheKeysAndWhereProgressIsKept) {
    const Ran help = RunKeyrain(Env(), "--help");
    ASSERT_EQ(help.code, 0);
    for (const std::string& said :
         {std::string("keyrain chart (SONG_INDEX | FILE)"), std::string("keyrain demo"),
          std::string("keyrain replay FILE"), std::string("--data-dir DIR"),
          std::string("--log FILE"), std::string("--version"),
          "progress is kept in " + (share() / "keyrain").string()})
        EXPECT_NE(help.out.find(said), std::string::npos) << said << "\n" << help.out;
    // Each key on a line of its own, with what it does.
    struct Key {
        const char* keys;
        const char* does;
    };
    for (const Key& key :
         {Key{"D F J K (or Left Down Up Right)", "lanes 1 to 4"}, Key{"Escape", "back"},
          Key{"F11", "fullscreen"}, Key{"F3", "frame times"}}) {
        const std::size_t at = help.out.find(std::string("\n  ") + key.keys + " ");
        ASSERT_NE(at, std::string::npos) << key.keys << "\n" << help.out;
        const std::string line = help.out.substr(at + 1, help.out.find('\n', at + 1) - at - 1);
        EXPECT_NE(line.find(key.does), std::string::npos) << line;
    }
}

// With no display a window's run stops at once with one line, before the player's store is
// opened (nothing is made in the data folder), and exit 1: when SDL's video cannot start, and
// when it would only fall back to a window nobody sees.
TEST_F(CommandLineTest, NoDisplayIsOneLineAndExit1BeforeTheStoreOpens) {
    // A runtime folder of its own keeps the display libraries' probes quiet.
    const std::string unset = "-u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR=" + home().string();
    const std::string failing = Env(unset, "no-such-driver");
    const std::string none = "-u SDL_VIDEODRIVER " + Env(unset, "");
    // --frames: should a display be found after all, the run still ends (and the case fails).
    const std::string dataDir = " --frames 30 --data-dir " + data().string();
    struct Case {
        const std::string& env;
        std::string args;
        const char* says;  // after "keyrain: no display: "
    };
    const Case cases[] = {
        {failing, dataDir, "no-such-driver not available"},
        {failing, "--song 0 --autoplay" + dataDir, "no-such-driver not available"},
        {failing, "demo --frames 30", "no-such-driver not available"},
        {none, dataDir, "DISPLAY and WAYLAND_DISPLAY are unset"},
        {none, "demo --frames 30", "DISPLAY and WAYLAND_DISPLAY are unset"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.env + " " + c.args);
        const Ran ran = RunKeyrain(c.env, c.args);
        EXPECT_EQ(ran.code, 1);
        ASSERT_EQ(ran.lines.size(), 1U) << ::testing::PrintToString(ran.lines);
        EXPECT_TRUE(ran.lines[0].starts_with(std::string("keyrain: no display: ") + c.says))
            << ran.lines[0];
        EXPECT_NE(ran.lines[0].find("--headless"), std::string::npos) << ran.lines[0];
        EXPECT_FALSE(std::filesystem::exists(data()));
    }
    // Headless needs no display.
    EXPECT_EQ(RunKeyrain(Env(unset), "--headless --frames 1 --data-dir " + data().string()).code,
              0);
}

std::filesystem::perms PermsOf(const std::filesystem::path& path) {
    return std::filesystem::status(path).permissions() & std::filesystem::perms::all;
}

// A window's run logs into the state folder; a headless run only into --log's file.
TEST_F(CommandLineTest, TheLogFileIsAWindowsOrAskedFor) {
    const std::string dataDir = " --data-dir " + data().string();
    const std::filesystem::path folder = state() / "keyrain";
    ASSERT_EQ(RunKeyrain(Env(), "--headless --frames 2" + dataDir).code, 0);
    EXPECT_FALSE(std::filesystem::exists(state()));

    const std::filesystem::path asked = home() / "asked.log";
    ASSERT_EQ(RunKeyrain(Env(), "--headless --frames 2 --log " + asked.string() + dataDir).code, 0);
    EXPECT_TRUE(std::filesystem::is_regular_file(asked));
    EXPECT_FALSE(std::filesystem::exists(state()));

    ASSERT_EQ(RunKeyrain(Env(), "--frames 2" + dataDir).code, 0);
    ASSERT_TRUE(std::filesystem::is_regular_file(folder / "keyrain.log"));
    EXPECT_EQ(PermsOf(folder), std::filesystem::perms::owner_all);
    EXPECT_EQ(PermsOf(folder / "keyrain.log"),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// A log that cannot be opened is said once, and the run goes on.
TEST_F(CommandLineTest, ALogThatCannotOpenIsSaidOnceAndTheRunGoesOn) {
    const std::filesystem::path file = home() / "a-file";
    std::FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    const Ran ran = RunKeyrain(Env(), "--headless --frames 2 --data-dir " + data().string() +
                                          " --log " + (file / "keyrain.log").string());
    EXPECT_EQ(ran.code, 0);
    ASSERT_EQ(ran.lines.size(), 1U);
    EXPECT_TRUE(ran.lines[0].starts_with("keyrain: cannot open the log folder")) << ran.lines[0];
    EXPECT_NE(ran.lines[0].find("standard error only"), std::string::npos) << ran.lines[0];
}

}  // namespace
}  // namespace keyrain
