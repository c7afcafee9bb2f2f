// Rates every tap (Perfect, Great, Cool) and scores it through the run, and
// fills the star bar as the song advances, lighting its three stars.
#pragma once

#include <array>
#include <cstdint>

#include "platform/core/behaviour.h"

namespace keyrain {

namespace platform {
class Image;
struct Sprite;
}  // namespace platform
class ParticeControl;
class PlayRun;

class EffectOnGame : public platform::Behaviour, public platform::Singleton<EffectOnGame> {
public:
    ParticeControl* Great = nullptr;
    ParticeControl* Cool = nullptr;
    ParticeControl* Perfect = nullptr;
    std::array<ParticeControl*, 3> lstParStar{};
    std::array<platform::Image*, 3> lstImgStarOff{};
    const platform::Sprite* sprStarOff = nullptr;
    const platform::Sprite* sprStarOn = nullptr;
    platform::Image* imgLineOn = nullptr;
    platform::Transform* EffHead = nullptr;
    std::int32_t PosPerfect = 0;
    float xDistance = 0;
    std::int32_t iStarActive = 0;
    bool isLoadSingle = false;
    float distancePer = 0;
    float distanceGreat = 0;
    // How far from the field's centre a rating may burst, so its word stays on screen
    // (from the scene; 0: no limit).
    float xRatingEdge = 0;
    PlayRun* run = nullptr;  // scores every rated tap

    void ResetData();
    void ShowStatusTap(float posNote);
    // The same, bursting at the tapped tile's lane: `xNote` is its horizontal world position.
    void ShowStatusTap(float posNote, float xNote);
    void ShakePerfect();
    void LineOnUp(std::int32_t iStar, float value);

protected:
    void Awake() override { RegisterInstance(); }

private:
    void MoveRatings(float xNote);
};

}  // namespace keyrain
