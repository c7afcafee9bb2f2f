// The adverts' screens: the full-screen advert, the banner, the no-advert
// notice and the debug panel, over everything else.
#pragma once

#include "platform/core/object.h"

namespace keyrain {
class AdsOverlay;
}

namespace keyrain::scene {

class Kit;

// Built last under the canvas `root`, so it draws over every other screen;
// sets the ad manager's notice.
AdsOverlay& BuildAdvertOverlays(Kit& kit, platform::GameObject& root);

}  // namespace keyrain::scene
