// What a headless session can be asked about the game as a player sees it:
// the screen on top, and the store's progress, for scripts and reports.
#pragma once

#include <array>
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace keyrain {

class TapOffsets;
namespace platform {
class World;
}
namespace scene {
struct GameScene;
}

// The screen on top: "boot", "startup", "message", "loading" (under the
// curtain), "quit" (the quit question), "rate" and "free-coins" (popups),
// "continue", "results", "play", "menu" (the songs page), "shop", "settings",
// "timing", or "none".
std::string_view ShownScreen(const scene::GameScene& scene);

// The phases a run's frame figures are kept apart by, as the report names them.
inline constexpr std::array<std::string_view, 6> kFramePhaseNames{"startup", "loading", "menu",
                                                                  "play",    "results", "other"};
// The phase of a frame that ends with `screen` on top (a place in kFramePhaseNames): the
// continue offer is play, the popups and pages over the menu are menu.
std::size_t FramePhaseOf(std::string_view screen);

// Every stored value that is not 0, as "KEY=value" words in a fixed order:
// two stores with the same progress read the same.
std::string StoredProgress(const scene::GameScene& scene);

// The report of a session that did not open straight into a song: the screen
// at the end, the coins and stars stored, and how long it ran.
nlohmann::json SessionReport(const scene::GameScene& scene, const platform::World& world);

}  // namespace keyrain

namespace keyrain {
// The modes a run was played in: "normal", "strict", "endless" or "strict endless".
std::string_view RunMode(bool strict, bool endless);

// A run's timing, as the report gives it: the mean and median offset in ms (early negative)
// and the histogram's counts, earliest bin first.
nlohmann::json OffsetsReport(const TapOffsets& offsets);
}  // namespace keyrain
