// Drives Input with world positions: as a finger on a touch device, else as
// the mouse. Each call queues events; the caller steps frames.
#pragma once

#include "platform/input/input.h"
#include "support/test_world.h"

namespace keyrain::testing {

struct PointerDriver {
    platform::Input& input;
    platform::FingerId finger = 1;

    platform::Vec2 Pixels(platform::Vec2 world) const {
        return input.camera().WorldToScreen(world);
    }

    void Down(platform::Vec2 world) {
        if (input.isTouchDevice())
            input.InjectTouchDown(finger, Pixels(world));
        else
            input.InjectMouseDown(Pixels(world));
    }
    void MoveTo(platform::Vec2 world) {
        if (input.isTouchDevice())
            input.InjectTouchMove(finger, Pixels(world));
        else
            input.InjectMouseMove(Pixels(world));
    }
    void Up(platform::Vec2 world) {
        if (input.isTouchDevice())
            input.InjectTouchUp(finger, Pixels(world));
        else
            input.InjectMouseUp(Pixels(world));
    }

    // Down, then `to` reached in even steps one frame apart, then up.
    void Drag(TestWorld& tw, platform::Vec2 from, platform::Vec2 to, int steps) {
        Down(from);
        tw.Frame();
        for (int i = 1; i <= steps; ++i) {
            MoveTo(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
            tw.Frame();
        }
        Up(to);
        tw.Frame();
    }
    void Tap(TestWorld& tw, platform::Vec2 at) { Drag(tw, at, at, 0); }
};

}  // namespace keyrain::testing
