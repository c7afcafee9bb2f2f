// A demonstration screen of the drawing layer, shown until the game's own
// scenes take over: a gradient backdrop, 9-sliced panels, a bar filling,
// rich-text labels with icons and sizes, falling tiles and sparkles.
#pragma once

#include "platform/core/world.h"

namespace keyrain::demo {

// Builds the screen into the world; pictures come from the world's sprite
// cache, with stand-ins drawn in code where the art is missing.
void BuildDemoScreen(platform::World& world);

}  // namespace keyrain::demo
