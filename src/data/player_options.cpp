/*
 * Holds the player's options in static members and keeps them in step with the settings store.
 * Load fills them, replacing values it cannot accept; each setter writes through DataManager first
 * and changes memory only once the write has succeeded. The lane keys are handled as one set of
 * four distinct keys, both when read and when changed.
 */
#include "data/player_options.h"

#include <algorithm>

#include "data/data_manager.h"
#include "platform/core/static_state.h"

namespace keyrain {

namespace {

const platform::StaticReset kResetOptions{
    [] { PlayerOptions::Load(platform::MemorySettingsStore{}); }};

// A missing key is told apart from a stored 0, which is a valid volume. Values out of range become
// full volume rather than the nearest limit: -5 gives 100, not 0.
int Volume(const platform::SettingsStore& store, const std::string& key) {
    if (!store.HasKey(key)) return PlayerOptions::kMaxVolume;
    const std::int32_t v = store.GetInt(key);
    return v >= 0 && v <= PlayerOptions::kMaxVolume ? v : PlayerOptions::kMaxVolume;
}

std::string LaneKeyName(int lane) {
    return DataManager::Key(PlayerOptions::KEY_LANE_KEY, lane);
}

}  // namespace

void PlayerOptions::Load(const platform::SettingsStore& store) {
    musicVolume_ = Volume(store, KEY_MUSIC_VOLUME);
    sfxVolume_ = Volume(store, KEY_SFX_VOLUME);
    reducedMotion_ = store.GetInt(KEY_REDUCED_MOTION) != 0;
    strictMode_ = store.GetInt(KEY_STRICT_MODE) != 0;
    endlessMode_ = store.GetInt(KEY_ENDLESS_MODE) != 0;
    // Set before the check below, whose early return leaves these in place. With only lane 0
    // stored, as F, the set is F F J K; F occurs twice, so D F J K stays.
    laneKeys_ = kDefaultLaneKeys;
    std::array<platform::Key, kLanes> stored = kDefaultLaneKeys;
    for (int lane = 0; lane < kLanes; ++lane) {
        const std::int32_t v = store.GetInt(LaneKeyName(lane));
        if (v > 0 && v < static_cast<std::int32_t>(platform::kKeyCount))
            stored[static_cast<std::size_t>(lane)] = static_cast<platform::Key>(v);
    }
    // Kept only as a whole set of four distinct lane keys; anything else is the defaults.
    for (platform::Key k : stored)
        if (!CanPlayLane(k) || std::count(stored.begin(), stored.end(), k) != 1) return;
    laneKeys_ = stored;
}

platform::Key PlayerOptions::laneKey(int lane) {
    return lane >= 0 && lane < kLanes ? laneKeys_[static_cast<std::size_t>(lane)]
                                      : platform::Key::Other;
}

int PlayerOptions::LaneOfKey(platform::Key key) {
    const auto at = std::find(laneKeys_.begin(), laneKeys_.end(), key);
    return at == laneKeys_.end() ? -1 : static_cast<int>(at - laneKeys_.begin());
}

// Relies on platform::Key listing the letters and digits in one run; a key inserted between A and
// Digit9 would be accepted here.
bool PlayerOptions::CanPlayLane(platform::Key key) {
    using platform::Key;
    return (key >= Key::A && key <= Key::Digit9) || key == Key::Space;
}

platform::Status PlayerOptions::Store(DataManager& data, const std::string& key, int value,
                                      int& kept) {
    if (platform::Status s = data.Write(std::array{platform::SettingsWrite{key, value}}); !s)
        return s;
    kept = value;
    return {};
}

// Clamping before the write matters at the next Load: an unclamped -5 would be stored and then
// read by Volume as 100.
platform::Status PlayerOptions::SetMusicVolume(DataManager& data, int percent) {
    return Store(data, KEY_MUSIC_VOLUME, std::clamp(percent, 0, kMaxVolume), musicVolume_);
}

platform::Status PlayerOptions::SetSfxVolume(DataManager& data, int percent) {
    return Store(data, KEY_SFX_VOLUME, std::clamp(percent, 0, kMaxVolume), sfxVolume_);
}

platform::Status PlayerOptions::StoreSwitch(DataManager& data, const std::string& key, bool on,
                                            bool& kept) {
    if (platform::Status s = data.Write(std::array{platform::SettingsWrite{key, on ? 1 : 0}}); !s)
        return s;
    kept = on;
    return {};
}

platform::Status PlayerOptions::SetReducedMotion(DataManager& data, bool on) {
    return StoreSwitch(data, KEY_REDUCED_MOTION, on, reducedMotion_);
}

platform::Status PlayerOptions::SetStrictMode(DataManager& data, bool on) {
    return StoreSwitch(data, KEY_STRICT_MODE, on, strictMode_);
}

platform::Status PlayerOptions::SetEndlessMode(DataManager& data, bool on) {
    return StoreSwitch(data, KEY_ENDLESS_MODE, on, endlessMode_);
}

platform::Status PlayerOptions::SetLaneKey(DataManager& data, int lane, platform::Key key) {
    if (lane < 0 || lane >= kLanes)
        return platform::Status::Fail("no lane " + std::to_string(lane + 1));
    if (!CanPlayLane(key))
        return platform::Status::Fail("the " + std::string(platform::KeyName(key)) +
                                      " key cannot play a lane");
    std::array<platform::Key, kLanes> next = laneKeys_;
    const int had = LaneOfKey(key);
    // The key's former lane takes this lane's old key, which must happen before the next line
    // overwrites it. Giving J to lane 0 of D F J K finds J in lane 2 and yields J F D K. A key
    // already in this lane leaves the set as it was.
    if (had >= 0) next[static_cast<std::size_t>(had)] = next[static_cast<std::size_t>(lane)];
    next[static_cast<std::size_t>(lane)] = key;
    // All four, in one transaction: a swap is never stored half done.
    std::array<platform::SettingsWrite, kLanes> writes;
    for (int i = 0; i < kLanes; ++i)
        writes[static_cast<std::size_t>(i)] = {
            LaneKeyName(i), static_cast<std::int32_t>(next[static_cast<std::size_t>(i)])};
    if (platform::Status s = data.Write(writes); !s) return s;
    laneKeys_ = next;
    return {};
}

}  // namespace keyrain
