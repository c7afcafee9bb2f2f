#include "app/key_bindings.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "ads/ads_manager.h"
#include "data/player_options.h"
#include "gameplay/play_manager.h"
#include "menu/setting_manager.h"
#include "menu/theme_manager.h"
#include "menu/timing_manager.h"
#include "platform/app/app.h"
#include "platform/core/static_state.h"
#include "platform/input/ui_focus.h"
#include "platform/input/ui_input.h"
#include "play_ui/scene_continues.h"
#include "play_ui/scene_end_game.h"
#include "play_ui/scene_pause.h"
#include "scene/game_scene.h"
#include "shell/back_router.h"
#include "shell/loader.h"

namespace keyrain {

namespace {

using platform::FocusMove;
using platform::GameObject;
using platform::Key;
using platform::PadButton;

struct Binding {
    Key key;
    KeyCommand command;
};

// The lanes' letter keys are the player's (PlayerOptions); the arrows play them too.
constexpr std::array kBindings{
    Binding{Key::Left, KeyCommand::Lane1},     Binding{Key::Down, KeyCommand::Lane2},
    Binding{Key::Up, KeyCommand::Lane3},       Binding{Key::Right, KeyCommand::Lane4},
    Binding{Key::Escape, KeyCommand::Back},    Binding{Key::Back, KeyCommand::Back},
    Binding{Key::F11, KeyCommand::Fullscreen}, Binding{Key::F3, KeyCommand::Overlay},
    Binding{Key::F2, KeyCommand::AdsDebug},
};

// Shift+Tab goes back: the shift keys' state, from their own events.
bool shiftHeld[2] = {false, false};
const platform::StaticReset kResetShift{[] { shiftHeld[0] = shiftHeld[1] = false; }};

platform::AppCommand AppCommandOf(KeyCommand command) {
    switch (command) {
        case KeyCommand::Back:
            return platform::AppCommand::Back;
        case KeyCommand::Fullscreen:
            return platform::AppCommand::Fullscreen;
        case KeyCommand::Overlay:
            return platform::AppCommand::Overlay;
        default:
            return platform::AppCommand::None;
    }
}

// A key by its name in the help; none for a phone's back key, which no desktop keyboard has.
std::string_view HelpName(Key key) {
    return key == Key::Back ? std::string_view{} : platform::KeyName(key);
}

// The keys of a command in the table's order, joined by `separator`.
std::string KeysOf(KeyCommand command, std::string_view separator) {
    std::string keys;
    for (const Binding& b : kBindings) {
        if (b.command != command) continue;
        const std::string_view name = HelpName(b.key);
        if (name.empty()) continue;
        if (!keys.empty()) keys += separator;
        keys += name;
    }
    return keys;
}

bool Shown(const platform::Component* c) {
    return c && c->gameObject().activeInHierarchy();
}

// START waiting on the tap line.
platform::Button* StartButton() {
    ThemeManager* theme = ThemeManager::TryGet();
    GameObject* start = theme ? theme->ButtonStart : nullptr;
    return start && start->activeInHierarchy() ? start->GetComponent<platform::Button>() : nullptr;
}

// A song is running and takes lane presses: not before START, after a miss, while paused or
// once its results show.
bool LanesPlay(const scene::GameScene& s) {
    return s.touch && s.gameplay && s.gameplay->activeInHierarchy() && PlayManager::isActiveTouch &&
           !StartButton() && !(s.pause && s.pause->isPanelShown()) && !Shown(s.results) &&
           !Shown(s.continues) && !(s.loader && s.loader->isBusy());
}

void PlayLane(scene::GameScene& s, int lane, bool down, double time) {
    if (s.touch) s.touch->KeyLane(lane, down, time);
    if (down && s.focus) s.focus->Hide();
}

// START on the tap line, when nothing covers it: pressed as its click presses it.
bool PressStart(scene::GameScene& s) {
    platform::Button* start = StartButton();
    if (!start || !s.focus || !s.focus->CanReach(*start)) return false;
    s.focus->Hide();
    start->Click();
    return true;
}

// Moves the focus, or presses what it is on (the first press only shows where it is).
void Focus(scene::GameScene& s, std::optional<FocusMove> move) {
    if (!s.focus) return;
    if (move)
        s.focus->Move(*move);
    else if (!s.focus->Press())
        s.focus->Move(FocusMove::Next);
}

int LaneOfPad(PadButton b) {
    switch (b) {
        case PadButton::Left:
        case PadButton::X:
            return 0;
        case PadButton::Down:
        case PadButton::A:
            return 1;
        case PadButton::Up:
        case PadButton::Y:
            return 2;
        case PadButton::Right:
        case PadButton::B:
            return 3;
        default:
            return -1;
    }
}

}  // namespace

std::string KeysHelp() {
    // The lanes read across the keyboard: the player's keys as they ship, then the arrows.
    std::string lanes[2];
    for (int lane = 0; lane < PlayerOptions::kLanes; ++lane) {
        for (std::string* row : {&lanes[0], &lanes[1]})
            if (!row->empty()) *row += ' ';
        lanes[0] +=
            platform::KeyName(PlayerOptions::kDefaultLaneKeys[static_cast<std::size_t>(lane)]);
        lanes[1] +=
            KeysOf(static_cast<KeyCommand>(static_cast<int>(KeyCommand::Lane1) + lane), " ");
    }
    struct Line {
        KeyCommand command;
        const char* what;
    };
    static constexpr std::array kLines{
        Line{KeyCommand::Back, "back: close a popup, pause a run, leave a page or the game"},
        Line{KeyCommand::Fullscreen, "switch fullscreen"},
        Line{KeyCommand::Overlay, "show frame times and press latency"},
        Line{KeyCommand::AdsDebug, "show the adverts' debug panel"},
    };
    std::vector<std::pair<std::string, std::string>> rows;
    rows.emplace_back(lanes[0] + " (or " + lanes[1] + ")",
                      "press lanes 1 to 4 at the tap line, hold long tiles");
    rows.emplace_back("Space, Enter", "press START, or the button in focus");
    rows.emplace_back("Tab, Shift+Tab, arrows", "move the focus between the buttons");
    for (const Line& line : kLines)
        rows.emplace_back(KeysOf(line.command, " or "), line.what);
    rows.emplace_back("any other key", "continue after a miss");
    rows.emplace_back("pad: D-pad, X A Y B", "play lanes 1 to 4; out of a run, move the focus");
    rows.emplace_back("pad: A, B, Start", "press the focus, back, pause");
    std::size_t width = 0;
    for (const auto& [keys, what] : rows)
        width = std::max(width, keys.size());
    std::string out = "keys (in a window):\n";
    for (const auto& [keys, what] : rows)
        out += "  " + keys + std::string(width - keys.size() + 2, ' ') + what + "\n";
    out += "  (the letters of the lanes can be changed in Settings, Sound & keys)\n";
    return out;
}

KeyCommand CommandOfKey(Key key) {
    if (const int lane = PlayerOptions::LaneOfKey(key); lane >= 0)
        return static_cast<KeyCommand>(static_cast<int>(KeyCommand::Lane1) + lane);
    for (const Binding& b : kBindings)
        if (b.key == key) return b.command;
    return KeyCommand::None;
}

int LaneOfKey(Key key) {
    const KeyCommand command = CommandOfKey(key);
    if (command < KeyCommand::Lane1 || command > KeyCommand::Lane4) return -1;
    return static_cast<int>(command) - static_cast<int>(KeyCommand::Lane1);
}

void BindAppKeys(platform::App& app) {
    for (const Binding& b : kBindings)
        if (const platform::AppCommand command = AppCommandOf(b.command);
            command != platform::AppCommand::None)
            app.BindKey(b.key, command);
}

bool OnGameKey(scene::GameScene& scene, const platform::KeyEvent& key) {
    if (key.key == Key::LeftShift || key.key == Key::RightShift)
        shiftHeld[key.key == Key::RightShift] = key.down;
    const KeyCommand command = CommandOfKey(key.key);
    if (command == KeyCommand::AdsDebug) {
        if (key.down && !key.repeat) AdsManager::Get().OpenAdInspector();
        return true;
    }
    const bool back = command == KeyCommand::Back;
    // An advert or the no-advert notice on screen takes every key but back, as it takes every
    // press.
    if ((AdsManager::Get().isAdvertOnScreen() || AdsManager::Get().isNoticeShown()) && !back)
        return true;
    // A lane's new key is being chosen: the next key is it (Escape keeps the old one).
    if (SettingManager* settings = SettingManager::TryGet(); settings && settings->OnKey(key))
        return true;
    // The timing page takes every key but back and the focus keys: each is a tap, the left
    // and right arrows step its offset.
    if (scene.timing && scene.timing->OnKey(key)) return true;
    const int lane = LaneOfKey(key.key);
    // A release always reaches the lanes, so nothing stays held whatever opened meanwhile.
    if (lane >= 0 && (!key.down || LanesPlay(scene))) {
        if (!key.repeat) PlayLane(scene, lane, key.down, key.time);
        return true;
    }
    const bool press = key.key == Key::Enter || key.key == Key::Space;
    if (key.down && !key.repeat && (lane >= 0 || press) && PressStart(scene)) return true;
    std::optional<FocusMove> move;
    switch (key.key) {
        case Key::Up:
            move = FocusMove::Up;
            break;
        case Key::Down:
            move = FocusMove::Down;
            break;
        case Key::Left:
            move = FocusMove::Left;
            break;
        case Key::Right:
            move = FocusMove::Right;
            break;
        case Key::Tab:
            move = shiftHeld[0] || shiftHeld[1] ? FocusMove::Previous : FocusMove::Next;
            break;
        default:
            break;
    }
    if (move || press) {
        // A running song shows no focus: its keys are the lanes.
        if (key.down && (move || !key.repeat) && !LanesPlay(scene)) Focus(scene, move);
        return true;
    }
    if (lane >= 0) return true;  // a letter of a lane, out of a song: nothing to press
    // Any other key but back continues after a miss, as the continue button does.
    if (key.down && !back && scene.continues && scene.continues->gameObject().activeInHierarchy()) {
        scene.continues->ButtonAds_Click();
        return true;
    }
    return false;
}

void OnGamePad(scene::GameScene& scene, const platform::PadEvent& pad) {
    const bool backs = pad.button == PadButton::B || pad.button == PadButton::Back;
    if (AdsManager::Get().isAdvertOnScreen() && !backs) return;
    const int lane = LaneOfPad(pad.button);
    if (lane >= 0 && (!pad.down || LanesPlay(scene))) {
        PlayLane(scene, lane, pad.down, pad.time);
        return;
    }
    if (!pad.down) return;
    // Start pauses a running song, and resumes it from the pause; nothing else.
    if (pad.button == PadButton::Start) {
        const bool paused = scene.pause && scene.pause->isPanelShown();
        if ((LanesPlay(scene) || paused) && scene.back) scene.back->Back();
        return;
    }
    if (LanesPlay(scene)) return;  // the shoulders have no job in a running song
    if (lane >= 0 && pad.button != PadButton::B && PressStart(scene)) return;
    switch (pad.button) {
        case PadButton::A:
            return Focus(scene, std::nullopt);
        case PadButton::B:
        case PadButton::Back:
            if (scene.back) scene.back->Back();
            return;
        case PadButton::Up:
            return Focus(scene, FocusMove::Up);
        case PadButton::Down:
            return Focus(scene, FocusMove::Down);
        case PadButton::Left:
            return Focus(scene, FocusMove::Left);
        case PadButton::Right:
            return Focus(scene, FocusMove::Right);
        case PadButton::LeftShoulder:
            return Focus(scene, FocusMove::Previous);
        case PadButton::RightShoulder:
            return Focus(scene, FocusMove::Next);
        default:
            return;
    }
}

}  // namespace keyrain
