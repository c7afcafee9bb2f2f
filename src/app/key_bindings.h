// The game's keys, all bound here (by their place on the keyboard, platform/app/key.h):
// D F J K (the player may choose others on the settings page) and the arrows play lanes 1 to
// 4, Escape and a phone's back key are back, F11 switches fullscreen, F3 shows the frame times
// and F2 the adverts' debug panel. Out of a running song the arrows and Tab (Shift+Tab back)
// move the focus between the buttons on screen and Enter or Space presses it; START answers
// the lane keys, Space and Enter. Any other key continues after a miss and is a tap on the
// timing page.
//
// A gamepad: in a running song the D-pad (left, down, up, right) and the face buttons (left,
// bottom, top, right) play lanes 1 to 4 and Start pauses (and resumes from the pause);
// elsewhere the D-pad moves the focus, the shoulders step it in reading order, A presses, and
// B and Back are back. A running song shows no focus: Tab, Enter and Space do nothing there.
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
// The lane a key plays, 0 to 3 (the player's own keys, then the arrows); -1 for a key that
// plays none.
int LaneOfKey(platform::Key key);

// The keys as --help lists them, one command a line, from the same table the game plays by.
std::string KeysHelp();

// Binds the keys of the app loop's own commands: back, fullscreen and the overlay.
void BindAppKeys(platform::App& app);

// A key in the game, after the app loop's own; true when it was taken (back is left to the
// back handler). Order matters: the debug panel always opens, an advert on screen takes every
// key but back, then a lane key being chosen on the settings page, the timing page, the lanes
// of a running song, START, the focus, and the continue offer.
bool OnGameKey(scene::GameScene& scene, const platform::KeyEvent& key);

// A gamepad button in the game.
void OnGamePad(scene::GameScene& scene, const platform::PadEvent& pad);

}  // namespace keyrain
