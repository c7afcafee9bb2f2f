// The sound-and-keys page, reached from the settings: the music and effects
// volumes, reduced motion and the four lane keys; and the play-modes page beside it.
#pragma once

#include "platform/core/world.h"

namespace keyrain {
class SettingManager;
}

namespace keyrain::scene {

class Kit;

// Its card under `page`, hidden until the settings open it; binds its parts to `settings`.
void BuildKeysPage(Kit& kit, platform::GameObject& page, SettingManager& settings);
// The play-modes page (strict, endless), built the same way.
void BuildModesPage(Kit& kit, platform::GameObject& page, SettingManager& settings);

}  // namespace keyrain::scene
