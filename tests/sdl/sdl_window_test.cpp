/*
 * Runs whole apps headless on the desktop backend and checks what comes out: pixels of a saved or
 * captured frame, frame counts, key routing and the random seed. Each app test fills AppOptions,
 * opens an app, sets up its world or handlers, queues any SDL events and only then calls Run,
 * which returns the exit code. Events travel through SDL's own queue, as real input would. The
 * last test leaves the app out and drives a render backend on a window directly.
 */
#include "platform/sdl/sdl_window.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/backend.h"
#include "platform/render/image.h"
#include "platform/render/pixel_image.h"
#include "platform/render/sprite.h"

namespace keyrain::platform {
namespace {

namespace fs = std::filesystem;

// An app on the desktop backend with recording services.
std::unique_ptr<App> Open(const AppOptions& options) {
    auto services = backend::CreateServices({});
    EXPECT_TRUE(services) << services.error();
    auto window = backend::OpenWindow(options);
    EXPECT_TRUE(window) << window.error();
    // EXPECT_TRUE records a failure but carries on, so this check keeps value() from being taken
    // from a failed result.
    if (!services || !window) return nullptr;
    return std::make_unique<App>(options, std::move(window).value(), std::move(services).value());
}

void PushKey(SDL_Keycode sym, bool repeat = false) {
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = sym;
    key.key.repeat = repeat ? 1 : 0;
    // SDL copies the event into its queue, so the local may go away; it waits there until Run
    // reads it.
    SDL_PushEvent(&key);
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
    auto app = Open(options);
    World& world = app->world();
    auto& block = world.CreateObject("block");
    // The 720 x 1280 canvas lands on 90 x 160 pixels, a scale of 1/8. The block is 640 high and
    // centred 320 above the middle, so it fills image rows 0 to 79: row 20 is green and row 140 is
    // not.
    block.transform().MakeRect({720, 640});  // the upper half of the canvas
    block.transform().SetLocalPosition({0, 320});
    block.AddComponent<Image>().SetColor(Color::Hex(0x00FF00));
    EXPECT_EQ(app->Run(), 0);
    EXPECT_EQ(world.frameCount(), 30u);  // 0.5 s at exactly 1/60 s

    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    EXPECT_EQ(rgba->w, 90);
    EXPECT_EQ(rgba->h, 160);
    auto green = [&](int x, int y) {
        // RGBA32 means bytes in the order R, G, B, A on any machine, so offset 1 is green. Rows
        // are stepped by pitch because a surface may pad them.
        return static_cast<std::uint8_t*>(rgba->pixels)[y * rgba->pitch + x * 4 + 1];
    };
    EXPECT_EQ(green(45, 20), 255);
    EXPECT_EQ(green(45, 140), 0);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(loaded);
    fs::remove(path);
}

// Shots taken frame after frame in a letterboxed window: the backdrop's stretched copies are
// made mid-frame, and the canvas must still show through the bars' clip in every one.
TEST(App, ShotsInARowKeepTheFieldInsideTheBars) {
    AppOptions options;
    options.headless = true;
    options.width = 320;
    options.height = 160;
    auto app = Open(options);
    World& world = app->world();
    // Fitting 1280 units into 160 pixels gives a scale of 1/8, so the canvas is 90 pixels wide
    // with bars of (320 - 90) / 2 = 115 on either side.
    app->renderer().scaler().mode = ScreenMatchMode::FitInside;
    const Sprite* picture =
        app->assets().sprites.Register("backdrop", PixelImage::Filled(8, 8, {200, 0, 0, 255}));
    auto& backdrop = world.CreateObject("backdrop");
    backdrop.transform().MakeRect({720, 1280});
    backdrop.AddComponent<Image>(picture);
    auto& block = world.CreateObject("block");
    block.transform().MakeRect({360, 640});
    block.AddComponent<Image>().SetColor(Color::Hex(0x00FF00));
    std::vector<Rgba8> centres;
    app->SetFrameHook([&] {
        PixelImage shot;
        ASSERT_TRUE(app->renderer().Capture(320, 160, shot));
        // The centre pixel lies in the 45 x 80 pixel green block. The backdrop has no green, so a
        // shot showing only the backdrop or the bars fails the check on the green channel.
        centres.push_back(shot.At(160, 80));
        if (centres.size() == 4) app->RequestQuit();
    });
    EXPECT_EQ(app->Run(), 0);
    ASSERT_EQ(centres.size(), 4u);
    for (std::size_t i = 0; i < centres.size(); ++i)
        EXPECT_EQ(static_cast<int>(centres[i].g), 255) << "shot " << i;
}

TEST(App, StopsAfterItsFrameLimitOrOnQuit) {
    AppOptions options;
    options.headless = true;
    options.frames = 5;
    auto app = Open(options);
    EXPECT_EQ(app->Run(), 0);
    EXPECT_EQ(app->world().frameCount(), 5u);
    // The first app is destroyed before the second opens, so the two never exist side by side.
    app.reset();

    options.frames = 0;
    auto quitting = Open(options);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // Queued before Run starts; the frame count of 0 shows that events are handled before the
    // world takes its first step.
    SDL_PushEvent(&quit);
    EXPECT_EQ(quitting->Run(), 0);
    EXPECT_EQ(quitting->world().frameCount(), 0u);
}

// The key handler sees all four presses, the held one included. Back is taken by its true result,
// the repeated Escape is passed over, and Space has no back meaning, which leaves the one fresh
// Escape to call the back handler.
TEST(App, KeysReachTheKeyHandlerFirstAndEscapeIsBack) {
    AppOptions options;
    options.headless = true;
    options.frames = 1;
    auto app = Open(options);
    std::vector<KeyEvent::Key> seen;
    int backs = 0;
    app->SetBackHandler([&backs] { ++backs; });
    app->SetKeyHandler([&seen](const KeyEvent& key) {
        seen.push_back(key.key);
        return key.key == KeyEvent::Key::Back;  // taken: the app does not see it
    });
    PushKey(SDLK_SPACE);
    PushKey(SDLK_ESCAPE, /*repeat=*/true);  // held: not another "back"
    PushKey(SDLK_ESCAPE);
    PushKey(SDLK_AC_BACK);
    EXPECT_EQ(app->Run(), 0);
    EXPECT_EQ(seen, (std::vector<KeyEvent::Key>{KeyEvent::Key::Other, KeyEvent::Key::Escape,
                                                KeyEvent::Key::Escape, KeyEvent::Key::Back}));
    EXPECT_EQ(backs, 1);
}

TEST(App, SeedsTheGamesGeneratorFixedHeadlessOrFromTheSeedOption) {
    AppOptions options;
    options.headless = true;
    // Each call opens a new app, so the number drawn is the first of its generator and can be
    // compared with the first of a new Random with the expected seed.
    auto draw = [&options] {
        auto app = Open(options);
        EXPECT_EQ(app->world().services().random, app->services().random.get());
        return app->world().services().random->NextU32();
    };
    EXPECT_EQ(draw(), Random(1).NextU32());
    EXPECT_EQ(draw(), Random(1).NextU32()) << "every headless run repeats";
    options.seed = 7;
    EXPECT_EQ(draw(), Random(7).NextU32());
}

// The output's size is kept from frame to frame: it must follow every change of the window's.
TEST(SdlRenderBackend, TheOutputsSizeFollowsTheWindow) {
    // The hint is read when the video subsystem starts, so it has to come first; the dummy driver
    // needs no display.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("size", 0, 0, 90, 160, SDL_WINDOW_RESIZABLE);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    std::string error;
    auto device = SdlRenderBackend::ForWindow(window, /*vsync=*/false, error);
    ASSERT_TRUE(device) << error;
    EXPECT_EQ(device->outputSize(), (Vec2{90, 160}));
    // One size is larger and one smaller than the window before it. Each is checked before drawing
    // and again after Present, so neither a resize nor a finished frame may leave an old size
    // behind.
    for (const Vec2 size : {Vec2{120, 200}, Vec2{60, 100}}) {
        SDL_SetWindowSize(window, static_cast<int>(size.x), static_cast<int>(size.y));
        SDL_PumpEvents();
        EXPECT_EQ(device->outputSize(), size);
        device->Clear(Color::Black());  // a frame drawn at that size
        device->Present();
        EXPECT_EQ(device->outputSize(), size);
    }
    // The backend draws to the window, so it is released first, then the window, then the video
    // subsystem that owns it.
    device.reset();
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace keyrain::platform
