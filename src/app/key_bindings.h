// The game's keys, all bound here (by their place on the keyboard, platform/app/key.h):
// D F J K and the arrows play lanes 1 to 4, Escape and a phone's back key are back, F11
// switches fullscreen, F3 shows the frame times and F2 the adverts' debug panel. Any other
// key continues after a miss and is a tap on the timing page.
#pragma once

#include <cstdint>
#include <string>

#include "platform/app/key.h"

namespace keyrain {

namespace platform {
class App;
}
namespace scene {
struct GameScene;
}

enum class KeyCommand : std::uint8_t {
    None,
    Lane1,
    Lane2,
    Lane3,
    Lane4,
    Back,
    Fullscreen,
    Overlay,  // frame times and press latency
    AdsDebug,
};

KeyCommand CommandOfKey(platform::Key key);
// The lane a key plays, 0 to 3; -1 for a key that plays none.
int LaneOfKey(platform::Key key);

// The keys as --help lists them, one command a line, from the same table the game plays by.
std::string KeysHelp();

// Binds the keys of the app loop's own commands: back, fullscreen and the overlay.
void BindAppKeys(platform::App& app);

// A key in the game, after the app loop's own; true when it was taken (back is left to the
// back handler). Order matters: the debug panel always opens, an advert on screen takes every
// key but back, then the timing page, the lanes and the continue offer.
bool OnGameKey(scene::GameScene& scene, const platform::KeyEvent& key);

}  // namespace keyrain
