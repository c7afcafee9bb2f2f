/*
 * Tests the app's command line, its PNG screenshots and its headless run loop. ParseArgs sends an
 * argument list through declaring, parsing and validating in that order, and the tests judge the
 * filled options or the error text. The screenshot tests and the app's shot test read the written
 * file back with SDL_image and look at its pixels. The App tests build an App from options alone,
 * let Run go to its end and judge it by its return value and the world's frame count.
 */
#include "platform/sdl/app.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/app/backend.h"
#include "platform/render/image.h"
#include "platform/render/screenshot.h"
#include "platform/text/command_line.h"

namespace keyrain::platform {
namespace {

namespace fs = std::filesystem;

// What one argument list leads to. The status holds Parse's error or, when parsing went through,
// the outcome of Validate.
struct Parsed {
    AppOptions app;
    std::string song;
    std::vector<std::string> operands;
    Status status;
};

Parsed ParseArgs(std::vector<std::string_view> args, bool positionals = false) {
    Parsed p;
    CommandLine cli("keyrain");
    // Declaring hands the parser references to fields of p, and Parse writes through them, so this
    // has to come before Parse.
    p.app.Declare(cli);
    cli.Text("--song", "NAME", "a game option declared after the app's", p.song);
    // Without this call a bare argument is an error, as the "stray" case below expects.
    if (positionals) cli.Positionals("FILE", p.operands);
    p.status = cli.Parse(args);
    // Runs only after a good parse, so a parse error is never replaced by one from validation.
    if (p.status) p.status = p.app.Validate(cli);
    return p;
}

TEST(CommandLine, ParsesTheAppsOptionsAndTheGamesOwn) {
    // Values come in both spellings here, after "=" and as the next argument.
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

    Parsed defaults = ParseArgs({"--headless"});
    EXPECT_EQ(defaults.app.outputWidth(), 720);
    EXPECT_EQ(ParseArgs({}).app.outputHeight(), 800);

    // The "1" is taken as the value of --frames and not as a file. Operands keep their order even
    // with an option between them.
    Parsed operands = ParseArgs({"a.mid", "--frames", "1", "b.mid"}, true);
    ASSERT_TRUE(operands.status);
    EXPECT_EQ(operands.operands, (std::vector<std::string>{"a.mid", "b.mid"}));
}

TEST(CommandLine, RefusesWhatItCannotTake) {
    // Each row gives at least one argument, which the c.args[0] in the check below relies on.
    // "0x10" is a width of 0 by a height of 10, and "12abc" shows that a number followed by other
    // characters is refused.
    const struct {
        std::vector<std::string_view> args;
        std::string_view message;  // part of the error
    } cases[] = {
        {{"--bogus"}, "unknown option --bogus"}, {{"--frames"}, "needs N"},
        {{"--frames", "ten"}, "whole number"},   {{"--frames", "0"}, "whole number"},
        {{"--frames", "12abc"}, "whole number"}, {{"--seconds", "-1"}, "number"},
        {{"--seconds", "nan"}, "number"},        {{"--size", "720"}, "WIDTHxHEIGHT"},
        {{"--size", "0x10"}, "WIDTHxHEIGHT"},    {{"--size", "720x1280x3"}, "WIDTHxHEIGHT"},
        {{"--headless=yes"}, "takes no value"},  {{"--headless", "--headless"}, "given twice"},
        {{"stray"}, "unexpected argument"},      {{"--song", ""}, "expected a value"},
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
    // On its own --bogus would be an error, so success here shows that nothing after --help is
    // looked at.
    ASSERT_TRUE(cli.Parse(std::vector<std::string_view>{"--help", "--bogus"}));
    EXPECT_TRUE(cli.helpRequested());
    const std::string usage = cli.Usage();
    for (const char* name : {"--headless", "--shot PATH", "--shot-at", "--frames", "--seconds",
                             "--size WxH", "--seed", "--help"})
        EXPECT_NE(usage.find(name), std::string::npos) << name;
}

// Created on the first call and then shared by the screenshot tests. Callers get a plain pointer
// that they must not delete.
ImageCodec* Codec() {
    static const std::unique_ptr<ImageCodec> codec = backend::CreateImageCodec();
    return codec.get();
}

// Builds a picture of 4 by 2 pixels, 4 bytes each. The loop visits pixels 0, 2, 4 and 6, which
// makes columns 0 and 2 red in both rows; the other pixels stay zero in every channel, alpha
// included.
PixelImage Checker() {
    PixelImage image{4, 2, std::vector<std::uint8_t>(4 * 2 * 4, 0)};
    for (int i = 0; i < 8; i += 2)
        image.rgba[i * 4] = image.rgba[i * 4 + 3] = 255;  // red, opaque
    return image;
}

TEST(Screenshot, WritesAPngThatReadsBackTheSame) {
    const fs::path path = fs::path(::testing::TempDir()) / "keyrain_shot_test.png";
    // A file left by an earlier run could otherwise be read back in place of the new one.
    fs::remove(path);
    const PixelImage image = Checker();
    ASSERT_TRUE(SavePng(image, path, *Codec()));
    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    // The loader picks the surface format by itself. RGBA32 puts the bytes in memory as R, G, B, A
    // on any platform, the layout of image.rgba.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(rgba->w, 4);
    EXPECT_EQ(rgba->h, 2);
    // Compared row by row because a surface may pad its rows: pitch can be more than the 16 bytes
    // of 4 pixels.
    for (int y = 0; y < 2; ++y)
        EXPECT_EQ(0, std::memcmp(static_cast<std::uint8_t*>(rgba->pixels) + y * rgba->pitch,
                                 image.rgba.data() + y * 16, 16));
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(loaded);
    fs::remove(path);
}

TEST(Screenshot, AFailedWriteLeavesNoFileBehind) {
    const fs::path dir = fs::path(::testing::TempDir()) / "keyrain_shot_missing_dir";
    // With the folder gone the file cannot be opened for writing; the check after it shows that
    // SavePng does not create the folder either.
    fs::remove_all(dir);
    const Status s = SavePng(Checker(), dir / "x.png", *Codec());
    ASSERT_FALSE(s);
    EXPECT_NE(s.error().find("x.png"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir));
    // This folder exists, so here it is the empty image that is refused.
    EXPECT_FALSE(SavePng(PixelImage{}, fs::path(::testing::TempDir()) / "empty.png", *Codec()));
}

TEST(App, HeadlessShotDrawsTheFrameAtItsTime) {
    const fs::path path = fs::path(::testing::TempDir()) / "keyrain_app_shot.png";
    fs::remove(path);
    AppOptions options;
    options.headless = true;
    options.width = 90;
    options.height = 160;
    options.shotPath = path.string();
    options.shotAt = 0.5;
    auto app = App::Create(options);
    ASSERT_TRUE(app) << app.error();
    World& world = app.value()->world();
    auto& block = world.CreateObject("block");
    block.transform().MakeRect({720, 640});  // the upper half of the canvas
    block.transform().SetLocalPosition({0, 320});
    block.AddComponent<Image>().SetColor(Color::Hex(0x00FF00));
    // No frame limit is set in these options; the run ends once the shot is due.
    EXPECT_EQ(app.value()->Run(), 0);
    EXPECT_EQ(world.frameCount(), 30u);  // 0.5 s at exactly 1/60 s

    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    EXPECT_EQ(rgba->w, 90);
    EXPECT_EQ(rgba->h, 160);
    // Reads the green byte, the second of the four. Rows are found through pitch, not through the
    // width.
    auto green = [&](int x, int y) {
        return static_cast<std::uint8_t*>(rgba->pixels)[y * rgba->pitch + x * 4 + 1];
    };
    // The block covers the upper half, rows 0 to 79 of 160, so row 20 is inside it and row 140 is
    // below it.
    EXPECT_EQ(green(45, 20), 255);
    EXPECT_EQ(green(45, 140), 0);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(loaded);
    fs::remove(path);
}

TEST(App, StopsAfterItsFrameLimitOrOnQuit) {
    AppOptions options;
    options.headless = true;
    options.frames = 5;
    auto app = App::Create(options);
    ASSERT_TRUE(app) << app.error();
    EXPECT_EQ(app.value()->Run(), 0);
    EXPECT_EQ(app.value()->world().frameCount(), 5u);

    options.frames = 0;
    auto quitting = App::Create(options);
    ASSERT_TRUE(quitting);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // The quit is queued before Run starts and is handled ahead of the first frame, hence the
    // count of 0.
    SDL_PushEvent(&quit);
    EXPECT_EQ(quitting.value()->Run(), 0);
    EXPECT_EQ(quitting.value()->world().frameCount(), 0u);
}

}  // namespace
}  // namespace keyrain::platform
