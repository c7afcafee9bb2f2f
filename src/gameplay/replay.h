// A run kept so it can be played again: what it was played on (the song, a hash of its laid-out
// tiles, the lane draw's generator state, speed, modes, theme, timing shift), every press and
// release on the field with its time on the run's clock, the continue offer's answers, and the
// outcome it came to. Written as JSON with a checksum; a file that does not read back whole is
// refused, and so is one whose tiles no longer match the song.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "chart/info_data_tiles.h"
#include "platform/core/random.h"
#include "platform/core/result.h"

namespace keyrain {

struct ReplayEvent {
    enum class Kind : std::uint8_t { Down, Up, Continue, Decline };
    double clock = 0;  // seconds the column had moved since the run started
    Kind kind = Kind::Down;
    std::int32_t finger = 0;
    float x = 0, y = 0;  // world point of a press
};

struct Replay {
    // A run longer than this keeps its first events only, and is not offered for replay.
    static constexpr std::size_t kMaxEvents = 20000;
    static constexpr int kVersion = 1;

    std::int32_t song = 0;
    std::uint64_t chartHash = 0;
    platform::Random::State seed;  // the lane draw started from here
    std::int32_t xPosOld = 0;      // the lane the draw started after
    float speed = 0;
    double tapShift = 0;
    bool strict = false;
    bool endless = false;
    std::int32_t theme = 0;
    std::vector<ReplayEvent> events;
    bool overflowed = false;  // events were dropped: the run cannot be replayed

    // The outcome as the run ended.
    std::int32_t score = 0, stars = 0, taps = 0, misses = 0, maxCombo = 0, laps = 0;

    // Appends an event, never past kMaxEvents (room is reserved up front, so no allocation).
    void Add(const ReplayEvent& e);
};

// A hash of the tiles a song lays out (their places, heights, notes; not the lanes, which each
// run draws): a changed chart changes it.
std::uint64_t ChartHash(const TileRun& tiles);

std::string WriteReplay(const Replay& replay);
// Fails with a message saying what is wrong (not a replay, damaged, too long, a newer game's).
platform::Result<Replay> ReadReplay(std::string_view text);

}  // namespace keyrain
