// What kind of device the game runs on: touch devices read touches, the
// desktop reads the mouse.
#pragma once

#include <cstdint>

namespace keyrain::platform {

enum class DeviceKind : std::uint8_t { Android, IOS, Other };

}  // namespace keyrain::platform
