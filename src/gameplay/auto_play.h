// Plays the song by itself through the same input path as a player: it
// injects touches that press every tile at its Perfect point (both tiles of a
// double), holds long tiles to their end, presses the start button and takes
// the continue offer. A demonstration mode and the driver of end-to-end runs.
// Given pressLane, it plays with the lane keys instead (START too): each tile
// is its lane's key going down at the Perfect point, held for a long tile.
#pragma once

#include <array>
#include <cstdint>

#include "platform/core/behaviour.h"
#include "platform/core/inplace_function.h"
#include "platform/input/input.h"

namespace keyrain {

class InfoNode;

class AutoPlay : public platform::Behaviour {
public:
    // How many are playing: their presses land on time, so the player's own
    // timing shift is not applied to them.
    static inline int playing = 0;

    // A lane (0 to 3) pressed or let go by its key; set before the first update, or never.
    platform::InplaceFunction<void(int lane, bool down)> pressLane;

    // Fingers still down (one per pressed tile or partner), released when done.
    struct Finger {
        platform::FingerId id = 0;
        const InfoNode* node = nullptr;  // the tile held, or null for a quick tap
        std::uint64_t releaseFrame = 0;  // quick taps: the frame to lift
        float worldY = 0;                // where it pressed
        int lane = -1;                   // the lane key held, with pressLane
    };

protected:
    void Awake() override;
    void OnDestroy() override { --playing; }
    void Update(float dt) override;

private:
    void Tap(platform::Vec2 world, const InfoNode* holdUntilPassed);
    void PressUi(platform::GameObject& target);
    void ReleaseFingers();
    void Release(std::size_t slot);
    void PressDueTiles(float dt);
    platform::Input& input() const { return *input_; }

    // What every frame reads first, together: most frames have no finger down.
    platform::Input* input_ = nullptr;  // the world's, made before any component
    std::uint16_t fingersDown_ = 0;     // bit i: fingers_[i] is down
    std::array<Finger, 16> fingers_{};
    platform::FingerId nextFinger_ = 1;
    // Frame a tile of the pool was pressed in, until the press has landed (0: none pending).
    std::array<std::uint64_t, 8> pressedAt_{};
    std::uint64_t uiPressFrame_ = 0;
    platform::DeviceKind ownKind_ = platform::DeviceKind::Other;
};

}  // namespace keyrain
