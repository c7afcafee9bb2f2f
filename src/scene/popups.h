// The popups, built hidden over everything: the rate prompt, the free-coins
// offer, and the question before leaving the game.
#pragma once

#include "platform/core/object.h"

namespace keyrain {
class ShowPopup;
class PopupAdsGold;
}  // namespace keyrain

namespace keyrain::scene {

class Kit;

struct Popups {
    ShowPopup* rate = nullptr;
    PopupAdsGold* adsGold = nullptr;
    ShowPopup* quit = nullptr;  // "Leave Keyrain?"; its Quit button calls BackRouter::Quit
};

// Built hidden under the canvas `root`; build it after the screens it must cover.
Popups BuildPopups(Kit& kit, platform::GameObject& root);

}  // namespace keyrain::scene
