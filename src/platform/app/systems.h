// Every engine system a world needs, made in one place at set-up, before the
// first frame. The app and the tests call this once per world; game code then
// only looks systems up (world.system<Tweens>()), so a handler running inside
// a frame never adds one. The Renderer's device and the input's device kind
// are set by their owners afterwards.
#pragma once

#include "platform/core/world.h"

namespace keyrain::platform {

// Input, interface events, audio, the ad network, downloads, physics, tweens, particles and the
// renderer.
void CreateSystems(World& world);

}  // namespace keyrain::platform
