/*
 * Runs argument lists through one CommandLine that carries both the platform's options and a
 * game's own, then checks the values read or the error given. ParseArgs does the declaring,
 * parsing and validating for the tests of accepted and refused arguments. The help test declares
 * the options itself, because it needs the parser afterwards to ask for its usage text.
 */
#include "platform/app/app.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/command_line.h"

namespace keyrain::platform {
namespace {

struct Parsed {
    AppOptions app;
    std::string song;
    std::vector<std::string> operands;
    Status status;
};

// Everything is declared before Parse, since the parser writes the game's option and the operands
// into p by reference. Validate runs only after a successful parse, so status holds the first
// failure, whichever of the two steps refused.
Parsed ParseArgs(std::vector<std::string_view> args, bool positionals = false) {
    Parsed p;
    CommandLine cli("keyrain");
    p.app.Declare(cli);
    cli.Text("--song", "NAME", "a game option declared after the app's", p.song);
    if (positionals) cli.Positionals("FILE", p.operands);
    p.status = cli.Parse(args);
    if (p.status) p.status = p.app.Validate(cli);
    return p;
}

TEST(CommandLine, ParsesTheAppsOptionsAndTheGamesOwn) {
    Parsed p = ParseArgs({"--headless", "--shot", "/tmp/a.png", "--shot-at=1.5", "--frames", "90",
                          "--size", "360x640", "--seed=7", "--song", "Ode"});
    ASSERT_TRUE(p.status) << p.status.error();
    EXPECT_TRUE(p.app.headless);
    EXPECT_EQ(p.app.shotPath, "/tmp/a.png");
    EXPECT_EQ(p.app.shotAt, 1.5);
    EXPECT_EQ(p.app.frames, 90);
    EXPECT_EQ(p.app.outputWidth(), 360);
    EXPECT_EQ(p.app.outputHeight(), 640);
    EXPECT_EQ(p.app.seed, 7);
    EXPECT_EQ(p.song, "Ode");

    // Without --size, the width is checked on a headless run and the height on one with no
    // arguments at all.
    Parsed defaults = ParseArgs({"--headless"});
    EXPECT_EQ(defaults.app.outputWidth(), 720);
    EXPECT_EQ(ParseArgs({}).app.outputHeight(), 800);

    // --frames takes the 1 after it as its value, so only a.mid and b.mid remain as operands, in
    // the order given.
    Parsed operands = ParseArgs({"a.mid", "--frames", "1", "b.mid"}, true);
    ASSERT_TRUE(operands.status);
    EXPECT_EQ(operands.operands, (std::vector<std::string>{"a.mid", "b.mid"}));
}

TEST(CommandLine, RefusesWhatItCannotTake) {
    const struct {
        std::vector<std::string_view> args;
        std::string_view message;  // part of the error
    } cases[] = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"--frames"}, "needs N"},
        {{"--frames", "ten"}, "whole number"},
        {{"--frames", "0"}, "whole number"},
        {{"--frames", "12abc"}, "whole number"},
        {{"--seconds", "-1"}, "a number from 1e-06 to 86400"},
        {{"--seconds", "nan"}, "number"},
        {{"--size", "720"}, "WIDTHxHEIGHT"},
        {{"--size", "0x10"}, "WIDTHxHEIGHT"},
        {{"--size", "720x1280x3"}, "WIDTHxHEIGHT"},
        {{"--headless=yes"}, "takes no value"},
        {{"--headless", "--headless"}, "given twice"},
        {{"stray"}, "unexpected argument"},
        {{"--song", ""}, "expected a value"},
        {{"--shot-at", "2"}, "needs --shot"},
    };
    for (const auto& c : cases) {
        const Status s = ParseArgs(c.args).status;
        ASSERT_FALSE(s) << c.args[0];
        EXPECT_NE(s.error().find(c.message), std::string::npos) << s.error();
    }
}

TEST(CommandLine, HelpStopsParsingAndUsageListsEveryOption) {
    CommandLine cli("keyrain");
    AppOptions app;
    app.Declare(cli);
    // --bogus on its own is an error, as the refusals above show. After --help it is never judged,
    // so the parse succeeds.
    ASSERT_TRUE(cli.Parse(std::vector<std::string_view>{"--help", "--bogus"}));
    EXPECT_TRUE(cli.helpRequested());
    const std::string usage = cli.Usage();
    for (const char* name : {"--headless", "--shot PATH", "--shot-at", "--frames", "--seconds",
                             "--size WxH", "--seed", "--help"})
        EXPECT_NE(usage.find(name), std::string::npos) << name;
}

}  // namespace
}  // namespace keyrain::platform
