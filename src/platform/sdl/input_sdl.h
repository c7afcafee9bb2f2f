// SDL events into Input injections: the left mouse button, mouse motion and
// wheel, finger down / motion / up, and focus loss (which cancels every
// pointer so nothing stays held).
#pragma once

#include "platform/input/input.h"

union SDL_Event;

namespace keyrain::platform {

// Feeds one event. `windowSize` is the window's size in SDL's mouse units
// (SDL_GetWindowSize); positions are scaled from it to the camera's screen
// pixels, so a high-density display maps right. Fingers arrive normalised to
// the window. On a touch device the mouse events SDL makes up from touches
// are ignored (the touches themselves are used). Returns true when the event
// was taken. `time` is when the event happened (SteadySeconds), 0 when not known.
bool FeedSdlEvent(Input& input, const SDL_Event& event, Vec2 windowSize, double time = 0);

// When an event SDL stamped happened, on the SteadySeconds line: its stamp's
// age in SDL's milliseconds, taken back from `now`.
double SdlEventTime(const SDL_Event& event, double now, unsigned ticksNow);

// The device kind of the platform the game runs on.
DeviceKind DetectDeviceKind();

}  // namespace keyrain::platform
