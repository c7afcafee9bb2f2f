/*
 * Translates SDL events into calls on Input. FeedSdlEvent picks the events it handles, converts
 * their positions to screen pixels through ToPixels and injects them; it returns false for the
 * rest. SdlEventTime works out the moment a caller can pass along as `time`, and DetectDeviceKind
 * names the platform.
 */
#include "platform/sdl/input_sdl.h"

#include <SDL.h>

#include <string_view>

namespace keyrain::platform {

namespace {

// With a window of 800 by 600 and a screen of 1600 by 1200, the point (100, 50) becomes (200,
// 100). A window size of zero or less would break the division, so the point is then returned
// unscaled.
Vec2 ToPixels(const Input& input, Vec2 windowPoint, Vec2 windowSize) {
    const Vec2 screen = input.camera().screenSize();
    if (windowSize.x <= 0 || windowSize.y <= 0) return windowPoint;
    return {windowPoint.x * screen.x / windowSize.x, windowPoint.y * screen.y / windowSize.y};
}

// Both conditions count: where Input does not report a touch device, mouse events made from
// touches still go through.
bool FromTouch(const Input& input, Uint32 mouseId) {
    return mouseId == SDL_TOUCH_MOUSEID && input.isTouchDevice();
}

}  // namespace

double SdlEventTime(const SDL_Event& event, double now, unsigned ticksNow) {
    const Uint32 stamp = event.common.timestamp;
    if (stamp == 0) return now;
    // With ticks at 5000 and a stamp of 4800 the age is 200, so the result is `now` minus 0.2
    // seconds. A stamp slightly ahead of the ticks wraps to a huge age and falls back to `now`
    // below.
    const Uint32 age = static_cast<Uint32>(ticksNow) - stamp;  // wraps like the ticks do
    return age > 1000 ? now : now - age / 1000.0;              // a stale stamp is not believed
}

bool FeedSdlEvent(Input& input, const SDL_Event& event, Vec2 windowSize, double time) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const SDL_MouseButtonEvent& b = event.button;
            if (b.button != SDL_BUTTON_LEFT || FromTouch(input, b.which)) return false;
            const Vec2 p =
                ToPixels(input, {static_cast<float>(b.x), static_cast<float>(b.y)}, windowSize);
            if (event.type == SDL_MOUSEBUTTONDOWN)
                input.InjectMouseDown(p, time);
            else
                input.InjectMouseUp(p, time);
            return true;
        }
        case SDL_MOUSEMOTION: {
            const SDL_MouseMotionEvent& m = event.motion;
            if (FromTouch(input, m.which)) return false;
            input.InjectMouseMove(
                ToPixels(input, {static_cast<float>(m.x), static_cast<float>(m.y)}, windowSize));
            return true;
        }
        case SDL_MOUSEWHEEL: {
            const SDL_MouseWheelEvent& w = event.wheel;
            if (FromTouch(input, w.which)) return false;
            // SDL marks the wheel as flipped when its values run the opposite way; the sign is
            // turned back, so 1.5 becomes -1.5.
            const float flip = w.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
            input.InjectWheel(w.preciseY * flip);
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const SDL_TouchFingerEvent& f = event.tfinger;
            // Goes through window units first, so fingers and the mouse share one scaling: 0.5
            // across an 800 wide window is 400, which is 800 on a 1600 wide screen.
            const Vec2 p = ToPixels(input, {f.x * windowSize.x, f.y * windowSize.y}, windowSize);
            if (event.type == SDL_FINGERDOWN)
                input.InjectTouchDown(f.fingerId, p, time);
            else if (event.type == SDL_FINGERMOTION)
                input.InjectTouchMove(f.fingerId, p);
            else
                input.InjectTouchUp(f.fingerId, p, time);
            return true;
        }
        case SDL_WINDOWEVENT:
            if (event.window.event != SDL_WINDOWEVENT_FOCUS_LOST) return false;
            input.InjectFocusLost();
            return true;
        default:
            return false;
    }
}

DeviceKind DetectDeviceKind() {
    const std::string_view platform = SDL_GetPlatform();
    if (platform == "Android") return DeviceKind::Android;
    if (platform == "iOS") return DeviceKind::IOS;
    return DeviceKind::Other;
}

}  // namespace keyrain::platform
