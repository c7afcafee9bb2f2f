// The loader: the curtain, and the panel with the song's name and the loading
// bar over it, that cover every move between the menu and the play screen.
#pragma once

#include "platform/core/object.h"

namespace keyrain {
class Loader;
}

namespace keyrain::scene {

class Kit;

// Built hidden under the canvas `root`, moving between `menu` and `gameplay`.
Loader& BuildLoaderCurtain(Kit& kit, platform::GameObject& root, platform::GameObject& menu,
                           platform::GameObject& gameplay);

}  // namespace keyrain::scene
