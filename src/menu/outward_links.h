// The app's two outward links, fixed in the build, and opening one so that a
// failure is never silent.
#pragma once

#include <string>
#include <string_view>

namespace keyrain {

namespace platform {
class World;
}

// The app's own store page: "market://details?id=" directly followed by its store identifier.
std::string StoreLink();
std::string PolicyLink();

// Opens `url` through the device's checked link opener. A link that is
// refused or cannot be opened is logged and the player is told in the
// message box; returns whether it opened.
bool OpenOutwardLink(platform::World& world, std::string_view url);

}  // namespace keyrain
