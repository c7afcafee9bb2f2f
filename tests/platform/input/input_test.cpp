/*
 * Injects touch and mouse events and checks the state the input shows after each frame of a test
 * world. Events wait in a queue until the next frame, and a pointer that has already changed phase
 * in that frame leaves its later events queued, so a quick tap still shows as down and then up.
 * The last tests put a sleeping behaviour on the input's wake list, count its updates to see which
 * events wake it, and destroy one that is still listed.
 */
#include "platform/input/input.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "support/input_fixture.h"

namespace keyrain::platform {
namespace {

using testing::InputTest;

TEST_F(InputTest, EventsShowAtTheNextInputStage) {
    input.InjectTouchDown(1, {10, 10});
    EXPECT_EQ(input.touchCount(), 0);
    tw.Frame();
    EXPECT_EQ(Touches(), (Strings{"1:began@10,10"}));
    tw.Frame();
    EXPECT_EQ(Touches(), (Strings{"1:stationary@10,10"}));
}

TEST_F(InputTest, FingersDownInOneFrameAreListedInArrivalOrder) {
    input.InjectTouchDown(7, {100, 100});
    input.InjectTouchDown(3, {200, 100});
    input.InjectTouchDown(5, {300, 100});
    tw.Frame();
    EXPECT_EQ(Touches(), (Strings{"7:began@100,100", "3:began@200,100", "5:began@300,100"}));
    input.InjectTouchUp(3, {200, 100});
    input.InjectTouchMove(5, {300, 150});
    input.InjectTouchMove(5, {300, 180});  // moves within a frame add up
    tw.Frame();
    EXPECT_EQ(Touches(), (Strings{"7:stationary@100,100", "3:ended@200,100", "5:moved@300,180"}));
    // The delta covers the whole frame, not the last event: y goes 100 to 150 to 180, which gives
    // 80.
    EXPECT_EQ(input.FindTouch(5)->deltaPosition, (Vec2{0, 80}));
    tw.Frame();
    EXPECT_EQ(Touches(), (Strings{"7:stationary@100,100", "5:stationary@300,180"}));
}

TEST_F(InputTest, APointerChangesPhaseOncePerFrameSoNoTapIsLost) {
    // Finger 1 taps and drags between two frames; finger 2 goes down after
    // finger 1's up was queued, yet it is not held back.
    input.InjectTouchDown(1, {10, 10});
    input.InjectTouchUp(1, {10, 10});
    input.InjectTouchDown(1, {50, 50});
    input.InjectTouchMove(1, {60, 60});
    input.InjectTouchDown(2, {90, 90});
    tw.Frame();
    // Finger 1 still has an up, a down and a move queued here; each shows in a frame of its own
    // below.
    EXPECT_EQ(Touches(), (Strings{"1:began@10,10", "2:began@90,90"}));
    tw.Frame();
    EXPECT_EQ(Touches(), (Strings{"1:ended@10,10", "2:stationary@90,90"}));
    tw.Frame();
    // The ended touch left the list, so finger 1's second press joins at the end, behind finger 2.
    EXPECT_EQ(Touches(), (Strings{"2:stationary@90,90", "1:began@50,50"}));
    tw.Frame();
    EXPECT_EQ(Touches(), (Strings{"2:stationary@90,90", "1:moved@60,60"}));
}

TEST_F(InputTest, MouseClickWithinOneFrameIsSeenDownThenUp) {
    input.SetDeviceKind(DeviceKind::Other);
    input.InjectMouseMove({5, 5});
    input.InjectMouseDown({20, 30});
    input.InjectMouseUp({20, 30});
    input.InjectMouseMove({99, 99});
    tw.Frame();
    EXPECT_TRUE(input.mouseWentDown());
    // Held stays true for this frame although the release is already queued.
    EXPECT_TRUE(input.mouseHeld());
    EXPECT_FALSE(input.mouseWentUp());
    // The move to 5,5 and the press share this frame, and the press position, coming later, is the
    // one shown.
    EXPECT_EQ(input.mousePosition(), (Vec2{20, 30}));
    tw.Frame();
    EXPECT_FALSE(input.mouseWentDown());
    EXPECT_TRUE(input.mouseWentUp());
    EXPECT_FALSE(input.mouseHeld());
    // The move to 99,99 was queued behind the release and waits with it, so the release is seen
    // where it happened.
    EXPECT_EQ(input.mousePosition(), (Vec2{20, 30}));
    tw.Frame();
    EXPECT_FALSE(input.mouseWentUp());
    EXPECT_EQ(input.mousePosition(), (Vec2{99, 99}));
}

TEST_F(InputTest, CancelAllReleasesEveryPointerWithoutAClick) {
    input.InjectTouchDown(1, {10, 10});
    input.InjectMouseDown({10, 10});
    tw.Frame();
    input.InjectTouchDown(2, {20, 20});  // still queued when focus goes
    input.InjectCancelAll();
    tw.Frame();
    // Finger 1 was already down and is cancelled at once. Finger 2's press was still queued, so it
    // shows as begun first and its cancel follows a frame later.
    EXPECT_EQ(Touches(), (Strings{"1:canceled@10,10", "2:began@20,20"}));
    EXPECT_TRUE(input.mouseCanceled());
    // A cancelled button ends its hold without reporting a release, so code that clicks on release
    // does nothing.
    EXPECT_FALSE(input.mouseWentUp());
    EXPECT_FALSE(input.mouseHeld());
    tw.Frame();
    EXPECT_EQ(Touches(), (Strings{"2:canceled@20,20"}));
    tw.Frame();
    EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(InputTest, ScreenPixelsMapToWorldThroughTheCamera) {
    // A 1080 x 1920 screen at 1.5 pixels per unit shows the 720 x 1280 canvas.
    input.camera().Set({1080, 1920}, 1.5f);
    struct Case {
        Vec2 pixels, world;
    };
    // World zero is the screen's centre and y turns over, since pixels count downwards: {690, 810}
    // gives (690 - 540) / 1.5 = 100 and (960 - 810) / 1.5 = 100.
    for (Case c : {Case{{540, 960}, {0, 0}}, Case{{0, 0}, {-360, 640}},
                   Case{{1080, 1920}, {360, -640}}, Case{{690, 810}, {100, 100}}})
        EXPECT_EQ(input.ScreenToWorld(c.pixels), c.world) << c.pixels.x << "," << c.pixels.y;
    input.InjectMouseMove({690, 810});
    tw.Frame();
    EXPECT_EQ(input.mouseWorldPosition(), (Vec2{100, 100}));
}

// A sleeper woken by presses: it counts its updates and sleeps again at once.
struct PressSleeper : Behaviour {
    int updates = 0;
    void Update(float) override {
        ++updates;
        // Sleeping again inside the update makes one wake worth exactly one update, which is what
        // the test counts.
        Sleep();
    }
};

TEST(InputWake, APressOrAReleaseWakesWhatWaitsForOne) {
    struct Case {
        const char* what;
        std::function<void(Input&)> before;  // brings the finger or button to the state tested
        std::function<void(Input&)> event;
        bool wakes;
    };
    const Case cases[] = {
        {"touch down", nullptr,
         [](Input& in) {
             in.InjectTouchDown(1, {5, 5});
         },
         true},
        {"touch up",
         [](Input& in) {
             in.InjectTouchDown(1, {5, 5});
         },
         [](Input& in) {
             in.InjectTouchUp(1, {5, 5});
         },
         true},
        {"touch cancelled",
         [](Input& in) {
             in.InjectTouchDown(1, {5, 5});
         },
         [](Input& in) { in.InjectTouchCancel(1); }, true},
        {"mouse down", nullptr,
         [](Input& in) {
             in.InjectMouseDown({5, 5});
         },
         true},
        {"mouse up",
         [](Input& in) {
             in.InjectMouseDown({5, 5});
         },
         [](Input& in) {
             in.InjectMouseUp({5, 5});
         },
         true},
        {"focus lost", nullptr, [](Input& in) { in.InjectFocusLost(); }, true},
        {"finger moved",
         [](Input& in) {
             in.InjectTouchDown(1, {5, 5});
         },
         [](Input& in) {
             in.InjectTouchMove(1, {9, 9});
         },
         false},
        {"mouse moved", nullptr,
         [](Input& in) {
             in.InjectMouseMove({9, 9});
         },
         false},
        {"nothing", nullptr, nullptr, false},
    };
    // A new world for each case keeps held pointers and wake registrations from carrying over into
    // the next.
    for (const Case& c : cases) {
        testing::TestWorld tw;
        Input& in = tw.world.system<Input>();
        auto& sleeper = tw.world.CreateObject("s").AddComponent<PressSleeper>();
        in.WakeOnPress(sleeper);
        in.WakeOnPress(sleeper);  // once is kept
        if (c.before) c.before(in);
        tw.Frame();
        tw.Frame();  // whatever the set-up pressed has gone by
        // Updates from the sleeper's start or from the set-up are already in this number, so only
        // the event under test can add to it.
        const int before = sleeper.updates;
        if (c.event) c.event(in);
        tw.Frame();
        // One, not two, though the sleeper was registered twice.
        EXPECT_EQ(sleeper.updates - before, c.wakes ? 1 : 0) << c.what;
        EXPECT_TRUE(sleeper.isAsleep()) << c.what;
    }
}

TEST_F(InputTest, AWakerWhoseObjectIsGoneIsLeftAlone) {
    auto& obj = tw.world.CreateObject("gone");
    // Nothing here takes the sleeper off the wake list before its object is destroyed, so the
    // input has to notice by itself that it is gone.
    input.WakeOnPress(obj.AddComponent<PressSleeper>());
    tw.world.Destroy(obj);
    tw.Frame();
    input.InjectTouchDown(1, {5, 5});
    tw.Frame();  // would reach freed memory (ASan) if it woke the component
    EXPECT_EQ(tw.world.objectCount(), 0u);
}

}  // namespace
}  // namespace keyrain::platform
