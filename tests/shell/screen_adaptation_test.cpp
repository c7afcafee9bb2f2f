/*
 * Checks how the game fits itself to a screen and how its links open, using a device whose size,
 * safe area and kind the tests set by hand. The fixture puts that device into a test world; the
 * components under test adapt as they are added, and the safe-area one again as frames run after a
 * change. The tablet flag is static and outlives a test, so the fixture clears it before and
 * after. The last test uses no fixture: it builds a camera from a window and a fitted canvas and
 * checks the mapping between pixels and field points in both directions.
 */
#include "shell/screen_adaptation.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/app/backend.h"
#include "platform/device/device.h"
#include "platform/input/input.h"
#include "platform/render/renderer.h"
#include "shell/game_manager.h"
#include "shell/message_box.h"
#include "support/test_world.h"

namespace keyrain {
namespace {

using platform::Rect;
using platform::Vec2;

struct ScreenTest : ::testing::Test {
    ScreenTest() {
        auto recording = std::make_unique<platform::RecordingLinkOpener>();
        // Taken before the move: the device owns the opener from then on, and this pointer is only
        // for reading what was opened.
        links = recording.get();
        device = std::make_unique<platform::Device>(std::move(recording));
        tw.world.services().device = device.get();
        UiTablet::isTablet = false;
    }
    ~ScreenTest() override { UiTablet::isTablet = false; }
    // The scaler of the world's own canvas, which is also the one a UiTablet adapts when it is
    // given none.
    platform::CanvasScaler& scaler() { return tw.world.system<platform::Renderer>().scaler(); }

    testing::TestWorld tw;
    platform::RecordingLinkOpener* links = nullptr;
    std::unique_ptr<platform::Device> device;
};

// Height over width decides. The cases put the line between 1.6 and 1.78: 1280 / 800 = 1.6 still
// counts as a tablet, 1920 / 1080 = 1.78 does not. A landscape 1280 x 720 gives 0.56 and counts as
// well.
TEST_F(ScreenTest, TabletShapesFitTheHeight) {
    struct Case {
        Vec2 screen;
        bool tablet;
    };
    const Case cases[] = {
        {{1200, 1920}, true}, {{1600, 2560}, true},  {{800, 1280}, true},  // 1.6 exactly
        {{1536, 2048}, true}, {{1080, 1920}, false}, {{720, 1280}, false},
        {{1280, 720}, true},  {{1080, 2340}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UiTablet::IsTabletShape(c.screen), c.tablet) << c.screen.x << "x" << c.screen.y;
        // A component sets the flag but does not clear it, so without this the first tablet would
        // make every later phone case fail.
        UiTablet::isTablet = false;
        device->SetScreen(c.screen);
        platform::CanvasScaler own;
        tw.world.CreateObject("Canvas").AddComponent<UiTablet>(&own);
        EXPECT_EQ(UiTablet::isTablet, c.tablet);
        EXPECT_EQ(own.matchWidthOrHeight, c.tablet ? 1.f : 0.5f) << "untouched unless a tablet";
    }
}

TEST_F(ScreenTest, EachUiTabletAdaptsItsOwnCanvasAndTheFlagStaysSet) {
    device->SetScreen({800, 1280});
    scaler().matchWidthOrHeight = 0.5f;  // the world's canvas, as the scene set it
    platform::CanvasScaler first, second;
    tw.world.CreateObject("A").AddComponent<UiTablet>(&first);
    tw.world.CreateObject("B").AddComponent<UiTablet>();  // the world's canvas
    // A phone's shape from here on: the third canvas must stay at 0.5, while the two already
    // adapted and the flag keep what the tablet gave them.
    device->SetScreen({1080, 1920});
    tw.world.CreateObject("C").AddComponent<UiTablet>(&second);
    EXPECT_EQ(first.matchWidthOrHeight, 1.f);
    EXPECT_EQ(scaler().matchWidthOrHeight, 1.f);
    EXPECT_EQ(second.matchWidthOrHeight, 0.5f);
    EXPECT_TRUE(UiTablet::isTablet) << "never set back";
}

TEST_F(ScreenTest, OnlyATopInsetReachingIntoTheCanvasMovesTheMarkedItemsDown) {
    scaler().mode = platform::ScreenMatchMode::FitInside;
    struct Case {
        const char* what;
        Vec2 screen;
        // Left, top, width and height in pixels, measured from the top: {0, 90, 1080, 1830} on a
        // 1920 px screen leaves out 90 px at the top and none at the bottom.
        Rect safe;
        float down;  // canvas units
    };
    const Case cases[] = {
        {"no inset", {1080, 1920}, {0, 0, 1080, 1920}, 0},
        {"a top inset, 1.5 px per unit", {1080, 1920}, {0, 90, 1080, 1830}, 60},
        {"a bottom inset only", {1080, 1920}, {0, 0, 1080, 1800}, 0},
        {"side insets only", {1080, 1920}, {40, 0, 1000, 1920}, 0},
        // 1080 x 2340 fits 1080 x 1920 with 210 px bars: a 90 px notch sits in the bar.
        {"a notch within the bar above the canvas", {1080, 2340}, {0, 90, 1080, 2250}, 0},
        {"a notch reaching past the bar", {1080, 2340}, {0, 270, 1080, 2070}, 40},
    };
    for (const Case& c : cases) {
        device->SetScreen(c.screen);
        device->SetSafeArea(c.safe);
        platform::GameObject& item = tw.world.CreateObject("Top");
        item.transform().SetLocalPosition({12, 596, 0});
        item.AddComponent<UiTaiTho>();
        // World y grows upwards, so moving down subtracts. For the notch past the bar, 270 - 210 =
        // 60 px reach into the canvas, at 1.5 px per unit that is 40 units, and 596 becomes 556.
        EXPECT_NEAR(item.transform().localPosition().y, 596 - c.down, 1e-3f) << c.what;
        EXPECT_EQ(item.transform().localPosition().x, 12) << c.what;
    }
}

TEST_F(ScreenTest, TheSafeAreaMoveIsWorkedOutAgainOnResizeNotAddedUp) {
    scaler().mode = platform::ScreenMatchMode::FitInside;
    device->SetScreen({1080, 1920});
    device->SetSafeArea({0, 90, 1080, 1830});
    platform::GameObject& item = tw.world.CreateObject("Top");
    item.transform().SetLocalPosition({0, 596, 0});
    item.AddComponent<UiTaiTho>();
    // Several frames with nothing changed: a move applied again each time would carry the item on
    // past 536.
    tw.Frames(3);
    EXPECT_NEAR(item.transform().localPosition().y, 536, 1e-3f) << "once, not every frame";
    device->SetScreen({540, 960});  // half the pixels: 0.75 px per unit
    // 30 px at 0.75 px per unit is 40 units, counted from the original 596 and giving 556. Counted
    // from the moved 536 it would end at 496.
    device->SetSafeArea({0, 30, 540, 930});
    tw.Frame();
    EXPECT_NEAR(item.transform().localPosition().y, 556, 1e-3f);
    device->ClearSafeArea();
    tw.Frame();
    EXPECT_NEAR(item.transform().localPosition().y, 596, 1e-3f) << "back home without an inset";
}

TEST_F(ScreenTest, LinksOpenThroughTheCheckedOpenerAndAFailureIsShown) {
    auto& gm = tw.world.CreateObject("Managers").AddComponent<GameManager>();
    platform::GameObject& boxObj = tw.world.CreateObject("Message");
    auto& box = boxObj.AddComponent<MessageBox>();
    // Starts hidden, so that being shown later can only mean a link was refused.
    boxObj.SetActive(false);
    gm.idRate = "com.keyrain.game";
    gm.urlPolicy = "https://keyrain.example/privacy";
    gm.urlStoreWeb = "https://store.example/details";

    // The device kind picks the form of the rate link, so the same click is made once as a phone
    // and once as a desktop.
    device->SetKind(platform::DeviceKind::Android);
    gm.RateClick();
    gm.PolicyClick();
    device->SetKind(platform::DeviceKind::Other);
    gm.RateClick();
    EXPECT_EQ(links->opened, (std::vector<std::string>{
                                 "market://details?id=com.keyrain.game",
                                 "https://keyrain.example/privacy",
                                 "https://store.example/details?id=com.keyrain.game",
                             }))
        << "a phone's store app takes the store link; a desktop opens the store's web page";
    EXPECT_FALSE(box.isShown());

    struct Bad {
        const char* what;
        std::string url;
    };
    const Bad bad[] = {
        {"a space", "market://details?id=com.keyrain game"},
        {"a quote", "https://keyrain.example/\"privacy"},
        {"another scheme", "javascript:alert(1)"},
        {"no host", "https:///privacy"},
        {"nothing", ""},
    };
    for (const Bad& b : bad) {
        // Hidden again for each link, or the box left open by the first refusal would make the
        // others pass.
        boxObj.SetActive(false);
        EXPECT_FALSE(gm.OpenLink(b.url)) << b.what;
        EXPECT_TRUE(box.isShown()) << b.what << ": the player is told";
    }
    // The three links opened above are still in the record, so an unchanged count means none of
    // the bad ones got through.
    EXPECT_EQ(links->opened.size(), 3u) << "nothing refused reaches the opener";
}

// The camera of a window of that shape with the canvas fitted inside it, as
// the app sets it up for input each frame.
platform::Camera FittedCamera(Vec2 window) {
    // FitInside takes the smaller of the two ratios to the 720 x 1280 reference. A 540 x 1170
    // window gives 0.75 by width and 0.91 by height, so the scale is 0.75 and the spare height
    // becomes bars.
    platform::CanvasScaler scaler;
    scaler.mode = platform::ScreenMatchMode::FitInside;
    return platform::Camera(window, scaler.ScaleFactor(window));
}

// World (0, 0) is the middle of the window and y grows upwards. At 1280 x 720 the scale is 0.5625,
// so pixel x 437.5 is (437.5 - 640) / 0.5625 = -360, the field's left edge. Points in the bars map
// to places beyond the field and are not clamped: x 100 gives -960.
TEST(Letterbox, APointOnTheScreenLandsOnTheFieldPointDrawnThere) {
    struct Case {
        Vec2 window;
        Vec2 pixel;
        Vec2 world;
    };
    const Case cases[] = {
        {{720, 1280}, {0, 0}, {-360, 640}},       // the reference: corner to corner
        {{1280, 720}, {640, 360}, {0, 0}},        // the centre stays the centre
        {{1280, 720}, {437.5f, 0}, {-360, 640}},  // the field's top-left, right of the left bar
        {{1280, 720}, {842.5f, 720}, {360, -640}},
        {{1280, 720}, {100, 360}, {-960, 0}},       // in the left bar: off the field
        {{540, 1170}, {0, 105}, {-360, 640}},       // below the top bar
        {{540, 1170}, {405, 877.5f}, {180, -390}},  // 0.75 px per unit
        {{800, 1280}, {400, 640}, {0, 0}},
        {{800, 1280}, {40, 1280}, {-360, -640}},
    };
    for (const Case& c : cases) {
        platform::World world;
        platform::Input& input = world.system<platform::Input>();
        input.camera() = FittedCamera(c.window);
        const Vec2 w = input.ScreenToWorld(c.pixel);
        EXPECT_NEAR(w.x, c.world.x, 0.01f) << c.window.x << "x" << c.window.y;
        EXPECT_NEAR(w.y, c.world.y, 0.01f) << c.window.x << "x" << c.window.y;
        // The way back must land on the same pixel, so that drawing and input agree about where a
        // point is.
        const Vec2 back = input.camera().WorldToScreen(c.world);
        EXPECT_NEAR(back.x, c.pixel.x, 0.01f);
        EXPECT_NEAR(back.y, c.pixel.y, 0.01f);
    }
}

}  // namespace
}  // namespace keyrain
