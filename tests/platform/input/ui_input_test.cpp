/*
 * Plays pointer presses into the interface and checks which target takes them, when a button
 * clicks, and whether the pointer counts as consumed. Each test runs once as touch and once as
 * mouse, with the device kind set in SetUp. Tests change the pointer, run a frame, then look at
 * the result. Buttons from MakeButton add to one shared click count, so a test that must tell
 * buttons apart gives some of them a counter of their own.
 */
#include "platform/input/ui_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/graphic.h"
#include "support/pointer_driver.h"
#include "support/test_world.h"

namespace keyrain::platform {
namespace {

// A 720 x 1280 canvas; the camera maps it one pixel per unit.
struct UiTest : ::testing::TestWithParam<DeviceKind> {
    // Must stay the first member: the references, the pointer driver and the canvas below are all
    // built from its world.
    testing::TestWorld tw;
    Input& input = tw.world.system<Input>();
    UiEvents& ui = tw.world.system<UiEvents>();
    testing::PointerDriver pointer{input};
    GameObject& canvas = tw.world.CreateObject("Canvas");
    int clicks = 0;

    void SetUp() override {
        input.SetDeviceKind(GetParam());
        canvas.transform().MakeRect({720, 1280});
    }
    // Among siblings the one created later lies on top, and the tests stack their targets by
    // creation order.
    GameObject& Rect(const char* name, Vec2 centre, Vec2 size, GameObject* parent = nullptr) {
        GameObject& o = tw.world.CreateObject(name, parent ? parent : &canvas);
        o.transform().MakeRect(size);
        o.transform().SetAnchoredPosition(centre);
        return o;
    }
    Button& MakeButton(Vec2 centre, Vec2 size = {200, 100}) {
        Button& b = Rect("Button", centre, size).AddComponent<Button>();
        b.AddOnClick([this] { ++clicks; });
        return b;
    }
    // Follows the device kind at the time of the call, so after a change of kind it names the new
    // device's pointer.
    FingerId pointerId() const { return input.isTouchDevice() ? pointer.finger : kMousePointerId; }
};

TEST_P(UiTest, PressAndReleaseInsideClicksOnce) {
    // At 200 x 100 the button covers x -100..100 and y -50..50, so both points used here are
    // inside, near opposite corners.
    MakeButton({0, 0});
    pointer.Down({90, 40});
    tw.Frame();
    // The press alone does not click; the release does.
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(ui.pointerConsumed());
    pointer.MoveTo({-90, -40});  // wandering inside is fine
    tw.Frame();
    pointer.Up({-90, -40});
    tw.Frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(ui.IsConsumed(pointerId()));  // the game still ignores the release
    tw.Frames(3);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(ui.IsConsumed(pointerId()));
}

TEST_P(UiTest, APressMustStartAndEndOnTheButton) {
    // The top edge is at y 50, so y 200 is outside the button and y 10 inside.
    MakeButton({0, 0});
    pointer.Drag(tw, {0, 0}, {0, 200}, 2);  // down inside, up outside
    pointer.Drag(tw, {0, 200}, {0, 0}, 2);  // down outside, up inside
    EXPECT_EQ(clicks, 0);
    // Leaving and coming back before the release still counts (no drag handler here).
    pointer.Down({0, 0});
    tw.Frame();
    pointer.MoveTo({0, 200});
    tw.Frame();
    pointer.MoveTo({0, 10});
    tw.Frame();
    pointer.Up({0, 10});
    tw.Frame();
    EXPECT_EQ(clicks, 1);
}

TEST_P(UiTest, TheTopmostTargetTakesThePress) {
    GameObject& button = MakeButton({0, 0}).gameObject();
    // Created after the button and as large as the canvas, so it takes the press although it has
    // nothing to click.
    Rect("Curtain", {0, 0}, {720, 1280}).AddComponent<PointerBlocker>();
    pointer.Tap(tw, {0, 0});
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(ui.IsConsumed(pointerId()));
    // Moved after the curtain in the tree, the button is drawn over it.
    button.SetParent(nullptr);
    button.SetParent(&canvas);
    pointer.Tap(tw, {0, 0});
    EXPECT_EQ(clicks, 1);
}

TEST_P(UiTest, InactiveOrDisabledTargetsAreSeeThrough) {
    Button& below = MakeButton({0, 0});
    Button& above = MakeButton({0, 0});
    int aboveClicks = 0;
    // SetOnClick replaces the listener MakeButton added, so `clicks` counts only `below` from here
    // on.
    above.SetOnClick([&] { ++aboveClicks; });
    Button& hidden = MakeButton({0, 0}, {400, 400});
    hidden.gameObject().SetActive(false);
    PointerBlocker& off = Rect("Off", {0, 0}, {720, 1280}).AddComponent<PointerBlocker>();
    // Here the component is switched off while its object stays active; `hidden` and `above` are
    // the other way round. Both must let the pointer through.
    off.SetEnabled(false);
    above.gameObject().SetActive(false);
    pointer.Tap(tw, {0, 0});
    EXPECT_EQ(clicks, 1);  // only `below`
    EXPECT_EQ(aboveClicks, 0);
    below.SetInteractable(false);  // still stops the pointer, never clicks
    pointer.Tap(tw, {0, 0});
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(ui.IsConsumed(pointerId()));
}

TEST_P(UiTest, TheHitFollowsTargetsShownHiddenAddedAndDestroyed) {
    // Buttons on one spot: `under`, `over`, then on top of them `off`
    // (disabled) and `late` (hidden). Each case asks once, so what is live
    // has been looked at, then changes what is live and asks again.
    struct Scene {
        GameObject* panel;
        Button* under;
        Button* over;
        Button* off;
        Button* late;
    };
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas capture nothing and get the test and the scene
        // as arguments.
        const UiTarget* (*change)(UiTest&, Scene&);  // returns the target expected on top
    };
    const Case cases[] = {
        {"top one hidden",
         [](UiTest&, Scene& s) -> const UiTarget* {
             s.over->gameObject().SetActive(false);
             return s.under;
         }},
        {"top one disabled",
         [](UiTest&, Scene& s) -> const UiTarget* {
             s.over->SetEnabled(false);
             return s.under;
         }},
        {"top one being destroyed",
         [](UiTest& t, Scene& s) -> const UiTarget* {
             // Asked again before any frame has run, so an object marked for destruction must
             // already be out of the hit test.
             t.tw.world.Destroy(s.over->gameObject());
             return s.under;
         }},
        {"whole panel hidden",
         [](UiTest&, Scene& s) -> const UiTarget* {
             s.panel->SetActive(false);
             // Hiding the panel takes all four buttons with it, and the canvas itself is no
             // target.
             return nullptr;
         }},
        {"hidden, asked, shown again",
         [](UiTest& t, Scene& s) -> const UiTarget* {
             s.over->gameObject().SetActive(false);
             // The extra question makes the hidden state the last one looked at before the button
             // is shown again.
             EXPECT_EQ(t.ui.HitTest({0, 0}), s.under);
             s.over->gameObject().SetActive(true);
             return s.over;
         }},
        {"a disabled one enabled",
         [](UiTest&, Scene& s) -> const UiTarget* {
             // `off` was created after `over`, so once enabled it wins; `late`, above it, is still
             // hidden.
             s.off->SetEnabled(true);
             return s.off;
         }},
        {"a hidden one shown",
         [](UiTest&, Scene& s) -> const UiTarget* {
             s.late->gameObject().SetActive(true);
             return s.late;
         }},
        {"a new one on top",
         [](UiTest& t, Scene& s) -> const UiTarget* {
             // Created last in the panel, so it lies over the rest, and its 50 x 50 area covers
             // the point asked for. It goes away with the panel.
             GameObject& o = t.tw.world.CreateObject("New", s.panel);
             o.transform().MakeRect({50, 50});
             return &o.AddComponent<Button>();
         }},
    };
    for (const Case& c : cases) {
        // Creation order sets the stack: under, over, off, late. With the last two out of play,
        // `over` is the hit each case starts from.
        Scene s{&Rect("Panel", {0, 0}, {400, 400}), nullptr, nullptr, nullptr, nullptr};
        s.under = &Rect("Under", {0, 0}, {200, 100}, s.panel).AddComponent<Button>();
        s.over = &Rect("Over", {0, 0}, {200, 100}, s.panel).AddComponent<Button>();
        s.off = &Rect("Off", {0, 0}, {200, 100}, s.panel).AddComponent<Button>();
        s.off->SetEnabled(false);
        s.late = &Rect("Late", {0, 0}, {200, 100}, s.panel).AddComponent<Button>();
        s.late->gameObject().SetActive(false);
        ASSERT_EQ(ui.HitTest({0, 0}), s.over) << c.name;
        // No frame runs between the change and the second question, so HitTest must reflect the
        // change at once.
        const UiTarget* expected = c.change(*this, s);
        EXPECT_EQ(ui.HitTest({0, 0}), expected) << c.name;
        // Destroying the panel and running a frame clears the spot, so the next case does not hit
        // this one's buttons.
        tw.world.Destroy(*s.panel);
        tw.Frame();
    }
}

TEST_P(UiTest, ANonInteractableGroupStopsThePointerButItsButtonsDoNothing) {
    MakeButton({0, 0});  // behind the popup
    GameObject& popup = Rect("Popup", {0, 0}, {720, 1280});
    // The group sits two levels above the button (Popup, Panel, Inner), so its setting has to
    // reach down through a plain object.
    auto& group = popup.AddComponent<CanvasGroup>();
    GameObject& inner =
        Rect("Inner", {0, 0}, {200, 100}, &Rect("Panel", {0, 0}, {400, 400}, &popup));
    Button& button = inner.AddComponent<Button>();
    int popupClicks = 0;
    button.AddOnClick([&] { ++popupClicks; });
    button.SetPressScale(0.9f);
    group.SetInteractable(false);
    pointer.Down({0, 0});
    tw.Frame();
    // The popup holds no blocker, yet the press is consumed and does not reach the button behind.
    EXPECT_TRUE(ui.IsConsumed(pointerId()));
    EXPECT_FALSE(button.isPressed());  // no press feedback either
    pointer.Up({0, 0});
    tw.Frame();
    // Calling Click directly is held back too, not only clicks that come from the pointer.
    button.Click();
    EXPECT_EQ(popupClicks, 0);
    EXPECT_EQ(clicks, 0);     // and nothing behind it
    group.SetEnabled(false);  // a disabled group holds nothing back
    pointer.Tap(tw, {0, 0});
    EXPECT_EQ(popupClicks, 1);
    group.SetEnabled(true);
    group.SetInteractable(true);
    pointer.Tap(tw, {0, 0});
    EXPECT_EQ(popupClicks, 2);
    pointer.Down({0, 0});  // a press that lands while it is interactable
    tw.Frame();
    // The group's state at the release counts as well: the press landed while clicks were allowed,
    // but the count stays at 2.
    group.SetInteractable(false);
    pointer.Up({0, 0});
    tw.Frame();
    EXPECT_EQ(popupClicks, 2);
    EXPECT_EQ(clicks, 0);
}

TEST_P(UiTest, PlainInterfaceSpaceDoesNotSwallowThePointer) {
    MakeButton({0, 300});
    // Covers y -200..200, so the press at the centre lands on it, while the button starts at y
    // 250.
    Rect("Panel", {0, 0}, {720, 400});  // drawn, but no target
    pointer.Down({0, 0});
    tw.Frame();
    EXPECT_FALSE(ui.pointerConsumed());
    EXPECT_FALSE(ui.IsConsumed(pointerId()));
    EXPECT_EQ(ui.HitTest({0, 0}), nullptr);
    pointer.Up({0, 0});
    tw.Frame();
    EXPECT_EQ(clicks, 0);
}

TEST_P(UiTest, PressFeedbackScalesWhileHeld) {
    Button& b = MakeButton({0, 0});
    b.SetPressScale(0.9f);
    // A scale other than 1 shows that feedback multiplies the button's own scale (2 * 0.9 = 1.8)
    // and that the release brings back 2, not 1.
    b.transform().SetLocalScale(2);
    pointer.Down({0, 0});
    tw.Frame();
    EXPECT_TRUE(b.isPressed());
    EXPECT_EQ(b.transform().localScale(), (Vec3{1.8f, 1.8f, 1.8f}));
    pointer.Up({0, 0});
    tw.Frame();
    EXPECT_FALSE(b.isPressed());
    EXPECT_EQ(b.transform().localScale(), (Vec3{2, 2, 2}));
    EXPECT_EQ(clicks, 1);
}

TEST_P(UiTest, ADeviceKindChangeLetsGoOfHeldPresses) {
    Button& b = MakeButton({0, 0});
    pointer.Down({0, 0});
    tw.Frame();
    ASSERT_TRUE(b.isPressed());
    // Switches to the other kind than the one under test. No release is sent, so the change itself
    // must end the press, and without a click.
    input.SetDeviceKind(GetParam() == DeviceKind::Other ? DeviceKind::Android : DeviceKind::Other);
    tw.Frame();
    EXPECT_FALSE(b.isPressed());
    EXPECT_FALSE(ui.IsConsumed(pointerId()));
    EXPECT_EQ(clicks, 0);
}

TEST_P(UiTest, ListenersReplacedDuringAClickTakeOverFromTheNextClick) {
    Button& b = MakeButton({0, 0});
    std::vector<std::string> log;
    b.SetOnClick([&] {
        log.push_back("first");
        // Replaces the listener while it is running. The new one must not run within the same
        // click, or the first tap would log both.
        b.SetOnClick([&] { log.push_back("second"); });
    });
    pointer.Tap(tw, {0, 0});
    pointer.Tap(tw, {0, 0});
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    // Still one listener: SetOnClick replaces where AddOnClick adds.
    EXPECT_EQ(b.listenerCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Devices, UiTest, ::testing::Values(DeviceKind::Android, DeviceKind::Other),
                         [](const auto& p) {
                             // Becomes the end of each test's name and must be unique for each
                             // value, so another touch kind in the list would need its own name.
                             return p.param == DeviceKind::Other ? "Mouse" : "Touch";
                         });

}  // namespace
}  // namespace keyrain::platform
