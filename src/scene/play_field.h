// The play field: the tile column and its tile template, the themes, the tap
// line, the gold rain, the bottom wall, the rating effects, the star bar and
// the in-play display. The panels that open over it (continue offer, results)
// have builders of their own.
#pragma once

#include <cstdint>

#include "platform/core/object.h"

namespace keyrain {
class GamePlayManager;
class SpawnNode;
class GoldWinDown;
class EffectOnGame;
}  // namespace keyrain

namespace keyrain::scene {

class Kit;

// The field's geometry: S = 320 so the four lanes (kLaneWidth 180) fill the 720 width.
inline constexpr std::int32_t kTileHeight = 320;
inline constexpr float kFieldWidth = 720;
inline constexpr float kFieldHeight = 1280;

struct PlayField {
    platform::GameObject* field = nullptr;  // the play screen's root
    GamePlayManager* run = nullptr;
    SpawnNode* spawner = nullptr;
    GoldWinDown* goldRain = nullptr;
    EffectOnGame* effects = nullptr;
};

// Builds the field under the canvas `root`, its column scrolling at `speed`
// world units per second. The field is left active, for the panels still to
// be built on it.
PlayField BuildPlayField(Kit& kit, platform::GameObject& root, float speed);

}  // namespace keyrain::scene
