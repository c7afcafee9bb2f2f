#include "platform/sdl/sdl_window.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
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

// A key at `code`'s place that the layout prints as `sym`.
void PushKey(SDL_Scancode code, SDL_Keycode sym, bool repeat = false, bool down = true) {
    SDL_Event key{};
    key.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    key.key.keysym.scancode = code;
    key.key.keysym.sym = sym;
    key.key.repeat = repeat ? 1 : 0;
    SDL_PushEvent(&key);
}
void PushKey(SDL_Scancode code, bool repeat = false) {
    PushKey(code, SDL_GetKeyFromScancode(code), repeat);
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

TEST(App, KeysReachTheKeyHandlerFirstAndTheKeysBoundToBackAreBack) {
    AppOptions options;
    options.headless = true;
    options.frames = 1;
    auto app = Open(options);
    std::vector<Key> seen;
    int backs = 0;
    app->BindKey(Key::Escape, AppCommand::Back);
    app->BindKey(Key::Back, AppCommand::Back);
    app->SetBackHandler([&backs] { ++backs; });
    app->SetKeyHandler([&seen](const KeyEvent& key) {
        seen.push_back(key.key);
        return key.key == Key::Back;  // taken: the back handler does not see it
    });
    PushKey(SDL_SCANCODE_SPACE);
    PushKey(SDL_SCANCODE_ESCAPE, /*repeat=*/true);  // held: not another "back"
    PushKey(SDL_SCANCODE_ESCAPE);
    PushKey(SDL_SCANCODE_AC_BACK);
    PushKey(SDL_SCANCODE_BACKSPACE);  // bound to nothing: only the handler's
    EXPECT_EQ(app->Run(), 0);
    EXPECT_EQ(seen,
              (std::vector<Key>{Key::Space, Key::Escape, Key::Escape, Key::Back, Key::Backspace}));
    EXPECT_EQ(backs, 1);
}

// A gamepad's buttons reach the pad handler by their place on the pad, and the left stick
// pressed past half way is the D-pad, let go once it comes back.
TEST(App, PadButtonsAndTheLeftStickReachThePadHandler) {
    AppOptions options;
    options.headless = true;
    options.frames = 1;
    auto app = Open(options);
    std::vector<std::pair<PadButton, bool>> seen;
    app->SetPadHandler([&seen](const PadEvent& pad) { seen.emplace_back(pad.button, pad.down); });
    const auto Push = [](Uint32 type, Uint8 what, Sint16 value = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_CONTROLLERAXISMOTION) {
            e.caxis.axis = what;
            e.caxis.value = value;
        } else {
            e.cbutton.button = what;
            e.cbutton.state = type == SDL_CONTROLLERBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        }
        SDL_PushEvent(&e);
    };
    Push(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A);
    Push(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_A);
    Push(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    Push(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_GUIDE);        // no job: not delivered
    Push(SDL_CONTROLLERAXISMOTION, SDL_CONTROLLER_AXIS_LEFTY, 30000);   // down
    Push(SDL_CONTROLLERAXISMOTION, SDL_CONTROLLER_AXIS_LEFTY, 14000);   // still held
    Push(SDL_CONTROLLERAXISMOTION, SDL_CONTROLLER_AXIS_LEFTY, 2000);    // let go
    Push(SDL_CONTROLLERAXISMOTION, SDL_CONTROLLER_AXIS_LEFTX, -32768);  // left
    Push(SDL_CONTROLLERAXISMOTION, SDL_CONTROLLER_AXIS_RIGHTX, 32767);  // the other stick
    EXPECT_EQ(app->Run(), 0);
    using B = PadButton;
    EXPECT_EQ(seen, (std::vector<std::pair<PadButton, bool>>{{B::A, true},
                                                             {B::A, false},
                                                             {B::Left, true},
                                                             {B::Down, true},
                                                             {B::Down, false},
                                                             {B::Left, true}}));
}

// A file dropped on the window reaches the drop handler by its path, and the event's copy of
// the path is freed (the sanitizer build would find it leaked).
TEST(App, FilesDroppedOnTheWindowReachTheDropHandler) {
    AppOptions options;
    options.headless = true;
    options.frames = 1;
    auto app = Open(options);
    std::vector<fs::path> dropped;
    app->SetDropHandler([&dropped](const fs::path& file) { dropped.push_back(file); });
    for (const char* path : {"/tmp/a song.mid", "/home/me/b.kar"}) {
        SDL_Event drop{};
        drop.type = SDL_DROPFILE;
        drop.drop.file = SDL_strdup(path);
        SDL_PushEvent(&drop);
    }
    EXPECT_EQ(app->Run(), 0);
    EXPECT_EQ(dropped, (std::vector<fs::path>{"/tmp/a song.mid", "/home/me/b.kar"}));
}

// Keys are read by their place: on a French layout the key right of Tab prints A, but it is
// still the key a game binds as Q; every key it has no name for still arrives.
TEST(App, KeysArriveByTheirPlaceWhateverTheLayoutPrints) {
    AppOptions options;
    options.headless = true;
    options.frames = 1;
    auto app = Open(options);
    std::vector<KeyEvent> seen;
    app->SetKeyHandler([&seen](const KeyEvent& key) {
        seen.push_back(key);
        return true;
    });
    const struct {
        SDL_Scancode code;
        SDL_Keycode sym;
        Key key;
    } cases[] = {
        {SDL_SCANCODE_Q, SDLK_a, Key::Q},
        {SDL_SCANCODE_A, SDLK_q, Key::A},
        {SDL_SCANCODE_Z, SDLK_w, Key::Z},
        {SDL_SCANCODE_D, SDLK_e, Key::D},
        {SDL_SCANCODE_1, SDLK_AMPERSAND, Key::Digit1},
        {SDL_SCANCODE_9, SDLK_9, Key::Digit9},
        {SDL_SCANCODE_0, SDLK_0, Key::Digit0},
        {SDL_SCANCODE_F1, SDLK_F1, Key::F1},
        {SDL_SCANCODE_F12, SDLK_F12, Key::F12},
        {SDL_SCANCODE_LEFT, SDLK_LEFT, Key::Left},
        {SDL_SCANCODE_DOWN, SDLK_DOWN, Key::Down},
        {SDL_SCANCODE_RALT, SDLK_RALT, Key::RightAlt},
        {SDL_SCANCODE_F13, SDLK_F13, Key::Other},
        {SDL_SCANCODE_KP_5, SDLK_KP_5, Key::Other},
    };
    for (const auto& c : cases)
        PushKey(c.code, c.sym);
    PushKey(SDL_SCANCODE_K, SDLK_k, /*repeat=*/false, /*down=*/false);
    EXPECT_EQ(app->Run(), 0);
    ASSERT_EQ(seen.size(), std::size(cases) + 1);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(seen[i].key, cases[i].key) << SDL_GetScancodeName(cases[i].code);
        EXPECT_TRUE(seen[i].down);
    }
    EXPECT_EQ(seen.back().key, Key::K);
    EXPECT_FALSE(seen.back().down);
}

// Keys bound to the fullscreen switch and the overlay are the app's: the game never sees them,
// and a held key switches once.
TEST(App, TheOverlaysKeyShowsItWithoutReachingTheGame) {
    AppOptions options;
    options.headless = true;
    options.frames = 1;
    auto app = Open(options);
    int handled = 0;
    app->SetKeyHandler([&handled](const KeyEvent&) {
        ++handled;
        return false;
    });
    app->BindKey(Key::F3, AppCommand::Overlay);
    app->BindKey(Key::F11, AppCommand::Fullscreen);  // no window headless: nothing to switch
    PushKey(SDL_SCANCODE_F3);
    PushKey(SDL_SCANCODE_F3, /*repeat=*/true);
    PushKey(SDL_SCANCODE_F11);
    PushKey(SDL_SCANCODE_F4);      // unbound: the game's
    PushKey(SDL_SCANCODE_ESCAPE);  // so is Escape, until bound to back
    EXPECT_EQ(app->Run(), 0);
    const GameObject* overlay = app->world().FindRoot("FrameOverlay");
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->activeSelf()) << "shown once, not shown and hidden by the repeat";
    EXPECT_EQ(handled, 2);
    EXPECT_EQ(app->world().frameCount(), 1u) << "an unbound Escape does not quit";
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
