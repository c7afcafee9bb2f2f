#include "app/key_bindings.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>
#include <vector>

#include "ads/ads_manager.h"
#include "gameplay/play_manager.h"
#include "menu/timing_manager.h"
#include "platform/app/app.h"
#include "play_ui/scene_continues.h"
#include "scene/game_scene.h"

namespace keyrain {

namespace {

using platform::Key;

struct Binding {
    Key key;
    KeyCommand command;
};

constexpr std::array kBindings{
    Binding{Key::D, KeyCommand::Lane1},        Binding{Key::Left, KeyCommand::Lane1},
    Binding{Key::F, KeyCommand::Lane2},        Binding{Key::Down, KeyCommand::Lane2},
    Binding{Key::J, KeyCommand::Lane3},        Binding{Key::Up, KeyCommand::Lane3},
    Binding{Key::K, KeyCommand::Lane4},        Binding{Key::Right, KeyCommand::Lane4},
    Binding{Key::Escape, KeyCommand::Back},    Binding{Key::Back, KeyCommand::Back},
    Binding{Key::F11, KeyCommand::Fullscreen}, Binding{Key::F3, KeyCommand::Overlay},
    Binding{Key::F2, KeyCommand::AdsDebug},
};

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

std::string KeyName(Key key) {
    if (key >= Key::A && key <= Key::Z)
        return std::string(
            1, static_cast<char>('A' + (static_cast<int>(key) - static_cast<int>(Key::A))));
    if (key >= Key::F1 && key <= Key::F12)
        return "F" + std::to_string(static_cast<int>(key) - static_cast<int>(Key::F1) + 1);
    switch (key) {
        case Key::Left:
            return "Left";
        case Key::Right:
            return "Right";
        case Key::Up:
            return "Up";
        case Key::Down:
            return "Down";
        case Key::Escape:
            return "Escape";
        default:
            return {};  // not on a desktop keyboard's face (a phone's back key)
    }
}

// The keys of a command in the table's order, joined by `separator`.
std::string KeysOf(KeyCommand command, std::string_view separator) {
    std::string keys;
    for (const Binding& b : kBindings) {
        if (b.command != command) continue;
        const std::string name = KeyName(b.key);
        if (name.empty()) continue;
        if (!keys.empty()) keys += separator;
        keys += name;
    }
    return keys;
}

}  // namespace

std::string KeysHelp() {
    // The lanes read across the keyboard: each lane's first key, then its second.
    std::string lanes[2];
    for (KeyCommand lane :
         {KeyCommand::Lane1, KeyCommand::Lane2, KeyCommand::Lane3, KeyCommand::Lane4}) {
        std::size_t nth = 0;
        for (const Binding& b : kBindings)
            if (b.command == lane && nth < 2) {
                std::string& row = lanes[nth++];
                if (!row.empty()) row += ' ';
                row += KeyName(b.key);
            }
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
    for (const Line& line : kLines)
        rows.emplace_back(KeysOf(line.command, " or "), line.what);
    rows.emplace_back("any other key", "continue after a miss");
    std::size_t width = 0;
    for (const auto& [keys, what] : rows)
        width = std::max(width, keys.size());
    std::string out = "keys (in a window):\n";
    for (const auto& [keys, what] : rows)
        out += "  " + keys + std::string(width - keys.size() + 2, ' ') + what + "\n";
    return out;
}

KeyCommand CommandOfKey(Key key) {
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
    // The timing page takes every key but back: each is a tap, the arrows step its offset.
    if (scene.timing && scene.timing->OnKey(key)) return true;
    if (const int lane = LaneOfKey(key.key); lane >= 0) {
        if (!key.repeat && scene.touch) scene.touch->KeyLane(lane, key.down, key.time);
        return true;
    }
    // Any other key but back continues after a miss, as the continue button does.
    if (key.down && !back && scene.continues && scene.continues->gameObject().activeInHierarchy()) {
        scene.continues->ButtonAds_Click();
        return true;
    }
    return false;
}

}  // namespace keyrain
