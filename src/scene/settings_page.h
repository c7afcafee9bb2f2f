// The settings page of the menu: three switches and the two outward links.
#pragma once

#include "platform/core/object.h"

namespace keyrain {
class SettingManager;
}

namespace keyrain::scene {

class Kit;

// Fills `page` (an empty object the menu shows as its settings page; its
// centre is the layout's origin) and returns the page's manager.
SettingManager& BuildSettingsPage(Kit& kit, platform::GameObject& page);

}  // namespace keyrain::scene
