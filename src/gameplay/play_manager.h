// Routes new touches (or mouse clicks on desktop) to the tile, double partner
// or gold coin under them, binds fingers to tiles so lifting releases them,
// and restarts a standing column when a tile or partner is pressed.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/math.h"

namespace keyrain {

class InfoNode;

struct infoTouch {
    infoTouch(std::int32_t newTouchId, InfoNode* node) : idTouch(newTouchId), Node(node) {}
    std::int32_t idTouch;
    InfoNode* Node;
};

struct infoTouchOther {
    explicit infoTouchOther(std::int32_t newTouchId) : idTouch(newTouchId) {}
    std::int32_t idTouch;
};

class PlayManager : public platform::Behaviour, public platform::Singleton<PlayManager> {
public:
    std::vector<infoTouch> lstTouches;
    std::vector<infoTouchOther> lstTouchOther;
    InfoNode* NodeTouch = nullptr;
    static inline bool isActiveTouch = false;

protected:
    void Awake() override;
    void Update(float dt) override;

private:
    // finger < 0: the mouse path.
    void Press(platform::Vec2 screen, std::int32_t finger);
    void StartRule();
};

}  // namespace keyrain
