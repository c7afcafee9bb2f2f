// The tile column: a pool of five tiles seated with the song's records one
// after another, scrolled down every frame while the run moves; counts passed
// tiles toward the stars, stops and lifts the column on a miss, moves it back
// for a continue and resets it for a restart.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "chart/chart_reader.h"
#include "chart/info_data_tiles.h"
#include "chart/tile_layout.h"
#include "platform/core/behaviour.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/render/sprite.h"

namespace keyrain {

class InfoNode;

// Why a song could not be laid out (empty when it was).
struct ChartProblem {
    std::string message;
};

class SpawnNode : public platform::Behaviour, public platform::Singleton<SpawnNode> {
public:
    platform::ObjectTemplate NodeTemplate;  // builds one tile with its partner
    std::vector<InfoNode*> lstNotesPool;
    // The bottom edge of the record each pool tile is seated with (column
    // units, by pool index): which tiles stand lowest, read without visiting them.
    std::vector<std::int32_t> seatedY;
    TileRun lstTiles;
    bool isRunNotes = false;
    // Paused: the column stands, though tiles that already left are still judged.
    bool isPaused = false;
    float Speed = 1500;
    std::int32_t idLevel = 0;
    static inline bool isLoadDone = false;
    std::int32_t idNodeShowed = 0;
    std::int32_t sizeNode = 0;
    std::int32_t numPool = 5;
    bool isNodePool = false;
    std::int32_t xPosOld = 0;
    const std::array<std::int32_t, kLaneCount> arrPosX = kLaneX;
    std::int32_t countTap = 0;
    std::int32_t totalNotes = 0;
    std::int32_t iStar = 0;
    // Seconds the column has moved since the run started: the clock a replay's events keep.
    double runClock = 0;
    // The lane draw of the last layout started from these (a replay keeps them), and the next
    // layout starts from `nextLayout` when one is set (a replay playing back).
    platform::Random::State layoutSeed;
    std::int32_t layoutXPosOld = 0;
    bool hasNextLayout = false;
    platform::Random::State nextLayout;
    std::int32_t nextXPosOld = 0;
    // The lowest a missed tile's bottom edge rests when lifted back into view (field
    // units), so what covers the bottom of the field during the offer leaves it in sight.
    float yLoseRest = -1e9f;

    void SpawnLevel(std::int32_t idLevel);
    void SpawnNext(InfoNode& iNode);
    void CollLose(std::int32_t pos, InfoNode& nodeLose);
    // Strict mode's miss, a press on an empty lane: the column stops where it is and the
    // continue offer opens as after a missed tile's blink.
    void PressLose();
    static constexpr float kPressLoseDelay = 0.6f;  // as long as a missed tile blinks
    void Continues();
    void Restart();
    // Stops or restarts the column's scrolling; pausing drops the notes still due to sound.
    void SetPaused(bool paused);
    // Drops the notes pressed tiles still have due to sound.
    void DropDueNotes();
    void SetTheme(const platform::Sprite* sprDefault, const platform::Sprite* sprLong,
                  const platform::Sprite* sprTap, const platform::Sprite* sprDouble = nullptr);

    // The reason the last SpawnLevel could not lay the song out; empty on success.
    const std::string& loadError() const { return loadError_; }

protected:
    void Awake() override { RegisterInstance(); }
    void Update(float dt) override;

private:
    void SpawnPool();
    void GenData();
    void TapLineStar();
    void Seat(InfoNode& node, const InfoDataTiles& record);
    void PlaceColumnAtStart();

    std::string loadError_;
    ChartBuffers chart_;  // kept between songs, so a load reuses the room of the one before
};

}  // namespace keyrain
