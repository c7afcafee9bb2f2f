// The gold-rain bonus after a song's first three-star finish: a column of gold
// tiles falls for six seconds; every coin tapped is worth 2 coins.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/world.h"

namespace keyrain {

namespace platform {
class Image;
class Label;
class BoxCollider;
}  // namespace platform
class ParticeControl;
class PlayRun;

// One gold tile of the rain.
class InfoGoldWinDown : public platform::Behaviour {
public:
    platform::Image* imgGold = nullptr;
    platform::Transform* Gold = nullptr;
    platform::Image* imgNoteGold = nullptr;

    void Setup(std::int32_t sizeNote);
    void LoadData();
    void CollGold();
};

class GoldWinDown : public platform::Behaviour, public platform::Singleton<GoldWinDown> {
public:
    platform::ObjectTemplate LineGoldTemplate;  // a line of four gold tiles
    ParticeControl* BonusMode = nullptr;
    platform::Label* txtGoldTaped = nullptr;
    PlayRun* run = nullptr;  // the run the rain ends into
    std::vector<InfoGoldWinDown*> lstGold;
    std::int32_t iGoldTaped = 0;
    std::int32_t iNumLine = 15;
    std::int32_t yPosEnd = 0;
    std::int32_t sizeNote = 0;
    static inline bool isLoadDone = false;

    void Setup(std::int32_t sizeNode);
    void LoadData();
    void ShowBonusMode();
    void GoldRewardMode();
    void UpGoldTaped();

protected:
    void Awake() override { RegisterInstance(); }
};

}  // namespace keyrain
