/*
 * Hand-built SDL events go through FeedSdlEvent, whose result says whether the event was used. The
 * input object reports the outcome only after tw.Frame() has run its input stage, so each check of
 * touches, mouse or focus follows a frame.
 */
#include "platform/sdl/input_sdl.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/input_fixture.h"

namespace keyrain::platform {
namespace {

using testing::InputTest;

TEST_F(InputTest, SdlEventsBecomeInjections) {
    // Window of 360 x 640 points drawn at 720 x 1280 pixels (high density).
    input.camera().Set({720, 1280}, 1);
    const Vec2 window{360, 640};
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 4;
    // Finger positions are fractions of the window: 0.25 x 720 = 180 and 0.5 x 1280 = 640, in
    // camera pixels.
    finger.tfinger.x = 0.25f;
    finger.tfinger.y = 0.5f;
    SDL_Event synthetic{};
    synthetic.type = SDL_MOUSEBUTTONDOWN;
    synthetic.button.button = SDL_BUTTON_LEFT;
    synthetic.button.which = SDL_TOUCH_MOUSEID;
    // Mouse positions are window points, so they are scaled by 720 / 360 = 2: (90, 320) becomes
    // (180, 640), the same spot as the finger.
    synthetic.button.x = 90;
    synthetic.button.y = 320;
    SDL_Event right = synthetic;
    right.button.button = SDL_BUTTON_RIGHT;
    right.button.which = 0;

    EXPECT_TRUE(FeedSdlEvent(input, finger, window));
    EXPECT_FALSE(FeedSdlEvent(input, synthetic, window));  // touch device: the finger counts
    EXPECT_FALSE(FeedSdlEvent(input, right, window));
    tw.Frame();
    EXPECT_EQ(Touches(), (Strings{"4:began@180,640"}));
    EXPECT_FALSE(input.mouseWentDown());

    input.SetDeviceKind(DeviceKind::Other);  // desktop: the mouse path, touch or not
    EXPECT_TRUE(FeedSdlEvent(input, synthetic, window));
    tw.Frame();
    EXPECT_TRUE(input.mouseWentDown());
    EXPECT_EQ(input.mousePosition(), (Vec2{180, 640}));
}

TEST_F(InputTest, LosingTheWindowFocusCancelsPointersAndIsSeenForOneFrame) {
    input.InjectTouchDown(1, {10, 10});
    tw.Frame();
    SDL_Event gained{};
    gained.type = SDL_WINDOWEVENT;
    gained.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    EXPECT_FALSE(FeedSdlEvent(input, gained, {720, 1280}));
    // Copied from the gained event, so only the window event code separates the ignored case from
    // the used one.
    SDL_Event lost = gained;
    lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    EXPECT_TRUE(FeedSdlEvent(input, lost, {720, 1280}));
    EXPECT_FALSE(input.focusLost()) << "seen only at the next input stage";
    tw.Frame();
    EXPECT_TRUE(input.focusLost());
    EXPECT_EQ(Touches(), (Strings{"1:canceled@10,10"}));
    tw.Frame();
    EXPECT_FALSE(input.focusLost());
}

}  // namespace
}  // namespace keyrain::platform
