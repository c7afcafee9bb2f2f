// The options a desktop player sets on the settings page and keeps: the music and effects
// volumes, reduced motion, the keys that play the lanes and the strict and endless modes.
// Unlike the three switches, which start on at every launch, these are stored; with nothing
// stored each reads as the game always was (full volume, full motion, D F J K, both modes
// off), so a player who never opens them plays exactly as before.
//
// They are held in memory as well (read from the store by Load, kept by each
// Set), since keys and effects ask for them at every press and frame. The
// writes go through DataManager, which reports a failed save.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/app/key.h"
#include "platform/core/result.h"
#include "platform/store/settings_store.h"

namespace keyrain {

class DataManager;

class PlayerOptions {
public:
    static constexpr int kLanes = 4;
    static constexpr int kMaxVolume = 100;  // percent
    static constexpr int kVolumeStep = 10;
    // Their place on the keyboard: the home row under the index and middle fingers.
    static constexpr std::array<platform::Key, kLanes> kDefaultLaneKeys{
        platform::Key::D, platform::Key::F, platform::Key::J, platform::Key::K};

    static inline const std::string KEY_MUSIC_VOLUME = "KEY_MUSIC_VOLUME";
    static inline const std::string KEY_SFX_VOLUME = "KEY_SFX_VOLUME";
    static inline const std::string KEY_REDUCED_MOTION = "KEY_REDUCED_MOTION";
    // Strict: a press on an empty lane while the column moves is a miss.
    static inline const std::string KEY_STRICT_MODE = "KEY_STRICT_MODE";
    // Endless: a song already finished with three stars starts again, faster, at its end.
    static inline const std::string KEY_ENDLESS_MODE = "KEY_ENDLESS_MODE";
    // Followed by the lane, 0 to 3; the value is the key's number in platform::Key.
    static inline const std::string KEY_LANE_KEY = "KEY_LANE_KEY";

    // Reads every option; a value out of range (a damaged store) reads as its default.
    static void Load(const platform::SettingsStore& store);

    static int musicVolume() { return musicVolume_; }
    static int sfxVolume() { return sfxVolume_; }
    static bool reducedMotion() { return reducedMotion_; }
    static bool strictMode() { return strictMode_; }
    static bool endlessMode() { return endlessMode_; }
    static platform::Key laneKey(int lane);
    // The lane `key` plays by the player's choice, -1 for none.
    static int LaneOfKey(platform::Key key);
    // Letters, digits and Space may play a lane; the rest have jobs of their own.
    static bool CanPlayLane(platform::Key key);

    // Each stores, then keeps, the new value (clamped to its range); a write that fails
    // changes nothing and returns why.
    static platform::Status SetMusicVolume(DataManager& data, int percent);
    static platform::Status SetSfxVolume(DataManager& data, int percent);
    static platform::Status SetReducedMotion(DataManager& data, bool on);
    static platform::Status SetStrictMode(DataManager& data, bool on);
    static platform::Status SetEndlessMode(DataManager& data, bool on);
    // A key another lane had goes to that lane's old key, so no two lanes share one. Fails for
    // a key that may not play a lane.
    static platform::Status SetLaneKey(DataManager& data, int lane, platform::Key key);

private:
    // Writes one key; keeps the value in `kept` once it is stored.
    static platform::Status Store(DataManager& data, const std::string& key, int value, int& kept);
    static platform::Status StoreSwitch(DataManager& data, const std::string& key, bool on,
                                        bool& kept);

    static inline int musicVolume_ = kMaxVolume;
    static inline int sfxVolume_ = kMaxVolume;
    static inline bool reducedMotion_ = false;
    static inline bool strictMode_ = false;
    static inline bool endlessMode_ = false;
    static inline std::array<platform::Key, kLanes> laneKeys_ = kDefaultLaneKeys;
};

// Whether the player asked for reduced motion: no shakes, bursts, flashing or glints; what
// would animate in simply appears. Any screen may ask, every frame.
inline bool ReducedMotion() {
    return PlayerOptions::reducedMotion();
}

}  // namespace keyrain
