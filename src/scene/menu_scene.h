// The menu screen: song list with its tabs, the top bar and the bottom pages.
#pragma once

#include "platform/core/object.h"

namespace keyrain {
class GameMenuManager;
}

namespace keyrain::scene {

class Kit;

struct MenuScreen {
    platform::GameObject* root = nullptr;  // hidden until start-up or the loader uncovers it
    GameMenuManager* menu = nullptr;
};

// Built hidden under the canvas `root`, beneath the play field's curtain.
MenuScreen BuildMenuScene(Kit& kit, platform::GameObject& root);

}  // namespace keyrain::scene
