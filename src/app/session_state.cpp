/*
 * Answers questions about a running game for scripts and reports by reading the scene, the data
 * manager's store and the world, and changes none of them. ShownScreen turns the active objects
 * into one screen name. FramePhaseOf groups such names into the phases that frame figures are kept
 * by, and SessionReport puts the name beside the coins, stars and running time. StoredProgress,
 * RunMode and OffsetsReport stand apart from that path and share no state with it.
 */
#include "app/session_state.h"

#include <array>
#include <vector>

#include "data/data_manager.h"
#include "menu/game_menu_manager.h"
#include "menu/popup_ads_gold.h"
#include "menu/show_popup.h"
#include "menu/timing_manager.h"
#include "platform/core/world.h"
#include "play_ui/scene_continues.h"
#include "play_ui/scene_end_game.h"
#include "play_ui/tap_offsets.h"
#include "scene/game_scene.h"
#include "shell/load_open.h"
#include "shell/loader.h"

namespace keyrain {

namespace {

// A null pointer counts as not shown, so a scene without a given popup simply falls through to the
// next test.
bool Shown(const platform::Behaviour* b) {
    return b && b->gameObject().activeInHierarchy();
}

// Song and item keys are counted well past any catalogue the game ships.
constexpr std::int32_t kSongKeys = 100, kItemKeys = 32;

}  // namespace

// The first match wins, so the order of the tests is the stacking order: with the rate popup
// active over an active menu the answer is "rate". The views returned point at string literals and
// stay valid after the call.
std::string_view ShownScreen(const scene::GameScene& s) {
    if (!s.root || !s.root->activeInHierarchy()) return "boot";
    if (s.messagePanel && s.messagePanel->activeInHierarchy()) return "message";
    // The instance existing is enough here; whether it is active is not asked.
    if (LOADOPEN::TryGet()) return "startup";
    if (s.loader && s.loader->isBusy()) return "loading";
    if (Shown(s.quitPrompt)) return "quit";
    if (Shown(s.ratePrompt)) return "rate";
    if (Shown(s.adsGold)) return "free-coins";
    if (Shown(s.continues)) return "continue";
    if (Shown(s.results)) return "results";
    if (s.gameplay && s.gameplay->activeInHierarchy()) return "play";
    if (s.timing && s.timing->isOpen()) return "timing";
    if (s.menu && s.menu->activeInHierarchy() && s.menuManager) {
        static constexpr std::array<std::string_view, 3> kPages{"menu", "shop", "settings"};
        // The cast makes a negative page huge, so the one size test below catches both ends: 1
        // gives "shop", while -1 and 3 give "menu".
        const auto page = static_cast<std::size_t>(s.menuManager->idMenuBoted);
        return page < kPages.size() ? kPages[page] : "menu";
    }
    return "none";
}

std::size_t FramePhaseOf(std::string_view screen) {
    struct Pair {
        std::string_view screen, phase;
    };
    // "boot", "message", "quit" and "none" have no row and end as "other"; so does a new screen
    // name until it gets one. "shop" maps to "menu", which is index 2.
    static constexpr std::array<Pair, 11> kPhases{{{"startup", "startup"},
                                                   {"loading", "loading"},
                                                   {"menu", "menu"},
                                                   {"shop", "menu"},
                                                   {"settings", "menu"},
                                                   {"timing", "menu"},
                                                   {"rate", "menu"},
                                                   {"free-coins", "menu"},
                                                   {"play", "play"},
                                                   {"continue", "play"},
                                                   {"results", "results"}}};
    std::string_view phase = "other";
    for (const Pair& pair : kPhases)
        if (pair.screen == screen) phase = pair.phase;
    for (std::size_t i = 0; i < kFramePhaseNames.size(); ++i)
        if (kFramePhaseNames[i] == phase) return i;
    return kFramePhaseNames.size() - 1;
}

std::string StoredProgress(const scene::GameScene& scene) {
    const DataManager& d = *scene.data;
    const platform::SettingsStore& store = d.store();
    std::string out;
    auto add = [&](const std::string& key) {
        // Zero values are dropped.
        if (const std::int32_t v = store.GetInt(key); v != 0) {
            if (!out.empty()) out += ' ';
            out += key + "=" + std::to_string(v);
        }
    };
    for (const std::string* key :
         {&d.KEY_OPENGAME, &d.KEY_LEVEL_SELECTED, &d.KEY_ITEM_SELECTED, &d.KEY_MONEY_GOLD,
          &d.KEY_MONEY_STAR, &d.KEY_RATE, &d.KEY_RATE_SHOW, &d.KEY_RATE_COUNT})
        add(*key);
    // Grouped by song: all six keys of song 0, then those of song 1. The index is appended to the
    // key as plain decimal.
    for (std::int32_t i = 0; i < kSongKeys; ++i)
        for (const std::string* key : {&d.KEY_LEVEL, &d.KEY_LEVEL_HIGHTSCORE, &d.KEY_LEVEL_STAR,
                                       &d.KEY_LEVEL_FAV, &d.KEY_LEVEL_REWARD, &d.KEY_LEVEL_LAPS})
            add(*key + std::to_string(i));
    for (std::int32_t i = 0; i < kItemKeys; ++i)
        add(d.KEY_ITEM + std::to_string(i));
    return out;
}

// Reads scene.data without a null test, so the scene must have its data manager by then.
nlohmann::json SessionReport(const scene::GameScene& scene, const platform::World& world) {
    return {{"screen", std::string(ShownScreen(scene))},
            {"coins", scene.data->GetGold()},
            {"stars", scene.data->GetStar()},
            {"frames", world.frameCount()},
            {"seconds", world.time()}};
}

std::string_view RunMode(bool strict, bool endless) {
    return strict ? (endless ? "strict endless" : "strict") : (endless ? "endless" : "normal");
}

nlohmann::json OffsetsReport(const TapOffsets& offsets) {
    const TapOffsets::Counts counts = offsets.Histogram();
    return {{"mean", offsets.Mean()},
            {"p50", offsets.P50()},
            {"counts", std::vector<std::int32_t>(counts.begin(), counts.end())}};
}

}  // namespace keyrain
